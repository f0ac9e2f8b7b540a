// The browser build in headless Chromium, driven as a finger would on a phone: a fresh player
// starts the game, closes the start-up ad, rides the first stage with a thumb on the stick and
// taps on the jump button, and reaches its checkpoint; the unlock is then in the page's
// lasting storage and survives a reload. Writes a screenshot of the play screen and prints
// the times to the first frame and to play, the frame rate while riding and the download.
//   node tests/web/ride_test.mjs BUILD_FOLDER OUT_FOLDER
import { mkdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { evaluate, launch, serve, sleep, waitFor } from './browser.mjs';
import { storedSettings } from './settings.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const build = path.resolve(process.argv[2] ?? path.join(root, 'build', 'web', 'game'));
const out = path.resolve(process.argv[3] ?? path.join(root, 'build', 'web', 'test'));
mkdirSync(out, { recursive: true });

const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

const server = await serve(root, build);
const page = await launch({ width: 405, height: 720 });
const { client } = page;
const lines = [];
client.Runtime.consoleAPICalled((e) => lines.push(e.args.map((a) => a.value ?? a.description).join(' ')));
client.Runtime.exceptionThrown((e) => lines.push(`exception: ${e.exceptionDetails.exception?.description ?? e.exceptionDetails.text}`));
const seen = (pattern) => lines.some((l) => pattern.test(l));

// A finger at CSS pixels of the page (the canvas fills it: 405 x 720 is 9:16).
const touch = (type, x, y) => client.Input.dispatchTouchEvent({ type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
const tap = async (x, y) => {
  await client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x, y, id: 2 }] });
  await sleep(120);
  await client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
};
const frames = () => evaluate(client, 'typeof Module === "object" && Module.bpFrames || 0');
const shot = async (name) => {
  const { data } = await client.Page.captureScreenshot({ format: 'png' });
  writeFileSync(path.join(out, name), Buffer.from(data, 'base64'));
};

let failed = false;
try {
  const start = Date.now();
  await client.Page.navigate({ url: server.url });
  await waitFor('the first frame', async () => (await frames()) >= 1, 60000);
  const firstFrame = (Date.now() - start) / 1000;
  check('the first frame shows', true, `${firstFrame.toFixed(2)} s after navigation`);
  check('the page is cross-origin isolated, so the game has its threads', await evaluate(client, 'crossOriginIsolated'));

  // The start-up ad comes up over the loading screen: its close button is top right.
  await waitFor('the start-up ad', () => seen(/\[Ad Manager\].*(open|Open|AOA|app-open).*(show|Show)/), 30000).catch(() => {});
  await shot('startup.png');
  for (let i = 0; i < 20 && !seen(/PlayGUIB|play screen/i); ++i) {
    await tap(366, 40);
    await sleep(1000);
  }
  const play = (Date.now() - start) / 1000;
  check('the play screen opens', seen(/PlayGUIB|play screen/i), `${play.toFixed(1)} s after navigation`);
  await sleep(1500);

  // The thumb lands on the lower left quarter and pushes up: full speed ahead. The other
  // finger taps jump now and then for the gap.
  const before = await frames();
  const rideStart = Date.now();
  await touch('touchStart', 100, 600);
  await touch('touchMove', 100, 560);
  await touch('touchMove', 100, 520);
  let unlocked = false;
  for (let i = 0; i < 90 && !unlocked; ++i) {
    await touch('touchMove', 100, 520 - (i % 2));
    if (i === 4) await shot('play.png');
    if (i % 3 === 2) await tap(330, 600);
    await sleep(700);
    if (i % 3 === 0) unlocked = (await storedSettings(client))['FEATURE_UNLOCKED_stage_meadow_2'] === 1;
  }
  await touch('touchEnd', 0, 0);
  const rideSeconds = (Date.now() - rideStart) / 1000;
  const fps = ((await frames()) - before) / rideSeconds;
  check('riding the first stage reaches its checkpoint, unlocked in lasting storage', unlocked,
        `${rideSeconds.toFixed(1)} s riding at ${fps.toFixed(1)} frames a second`);

  await client.Page.reload();
  await waitFor('the first frame after the reload', async () => (await frames()) >= 1, 60000);
  await sleep(3000);
  const kept = await storedSettings(client);
  check('a reload keeps the progress', kept['FEATURE_UNLOCKED_stage_meadow_2'] === 1,
        `stage_unlocked_count ${kept['stage_unlocked_count']}`);

  const size = (f) => statSync(path.join(build, f)).size;
  const files = ['index.html', 'bikeparkour.js', 'bikeparkour.worker.js', 'bikeparkour.wasm', 'bikeparkour.data'];
  const total = files.reduce((s, f) => s + size(f), 0);
  const packed = files.slice(1).reduce((s, f) => s + size(`${f}.gz`), size('index.html'));
  console.log(`download: ${(total / 1e6).toFixed(1)} MB, ${(packed / 1e6).toFixed(1)} MB compressed; ` +
              `first frame ${firstFrame.toFixed(2)} s, play ${play.toFixed(1)} s`);
} catch (e) {
  failed = true;
  console.log(`FAIL ${e.message}`);
} finally {
  writeFileSync(path.join(out, 'console.log'), lines.join('\n'));
  await page.stop();
  server.stop();
}
const bad = results.filter((r) => !r.ok).length + (failed ? 1 : 0);
console.log(`${results.length - bad + (failed ? 1 : 0)} passed, ${bad} failed`);
process.exit(bad ? 1 : 0);
