// The browser build in headless Chromium, driven as a finger would on a phone: a fresh player
// starts the game, closes the start-up ad and the help panel, rides the first stage with a
// thumb on the stick and taps on the jump button, and reaches its checkpoint; the unlock is
// then in the page's lasting storage and survives a reload. Writes a screenshot of the play screen and prints
// the times to the first frame and to play, the frame rate while riding and the download.
//   node tests/web/ride_test.mjs BUILD_FOLDER OUT_FOLDER
import { existsSync, mkdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { evaluate, launch, serve, waitFor } from './browser.mjs';
import { storedFileSizes, storedSettings } from './settings.mjs';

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

// Fingers at CSS pixels of the page (the canvas fills it: 405 x 720 is 9:16). The protocol
// presses the fingers a touchStart lists that are not down yet, moves those a touchMove
// lists, and lifts those a touchEnd lists.
const fingers = new Map();
const point = (id) => ({ id, x: fingers.get(id).x, y: fingers.get(id).y, radiusX: 8, radiusY: 8, force: 1 });
const all = () => [...fingers.keys()].map(point);
const press = (id, x, y) => {
  fingers.set(id, { x, y });
  return client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: all() });
};
const move = (id, x, y) => {
  fingers.set(id, { x, y });
  return client.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: all() });
};
const lift = async (id) => {
  const lifted = point(id);
  fingers.delete(id);
  await client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [lifted] });
};
const frames = () => evaluate(client, 'typeof Module === "object" && Module.bpFrames || 0');
// Waits until the game has shown `count` more frames: a finger held over a frame is seen.
const untilFrames = async (count) => {
  const target = (await frames()) + count;
  await waitFor(`${count} frames`, async () => (await frames()) >= target, 60000, 20);
};
const tap = async (x, y) => {
  await press(9, x, y);
  await untilFrames(2);
  await lift(9);
  await untilFrames(1);
};
const shot = async (name) => {
  const { data } = await client.Page.captureScreenshot({ format: 'png' });
  writeFileSync(path.join(out, name), Buffer.from(data, 'base64'));
};

let failed = false;
try {
  // The connectivity check asks the page's own server: the machine's network is closed.
  // A frame advances the game by a thirtieth of a second at most, as on a phone that keeps its
  // frame rate: a busy machine slows the game down rather than letting it lurch. With the
  // game's own limit (a third of a second) slow frames there carry the rider in steps a finger's
  // taps cannot follow (each tap lasts a second of game time), and rides fell into a hole at random.
  const address = `${server.url}?arg=--stats&arg=--max-dt&arg=${1 / 30}&arg=--seed&arg=7` +
                  `&arg=--check-address&arg=${encodeURIComponent(server.url)}`;
  const falls = () => lines.filter((l) => /fall_into_hole/.test(l)).length;

  // From the address to play: the start-up ad comes up over the loading screen and is closed
  // with its button top right; a new player is then asked for a name, and the offered one is
  // taken with OK.
  const start = async (first) => {
    const begin = Date.now();
    lines.length = 0;
    await client.Page.navigate({ url: address });
    await waitFor('the first frame', async () => (await frames()) >= 1, 60000);
    const firstFrame = (Date.now() - begin) / 1000;
    await waitFor('the start-up ad', () => seen(/show_aoa_ads_success/), 60000);
    if (first) await shot('startup.png');
    await waitFor('the start-up ad to close', async () => {
      await tap(366, 40);
      return seen(/AOA Hidden/);
    }, 60000, 0);
    await waitFor('play', () => seen(/stats: playing/), 120000);
    const play = (Date.now() - begin) / 1000;
    await untilFrames(3);
    if (first) {
      // The loading screen may still be fading out over the name screen when play begins: a
      // finger taps OK again until the name is taken.
      await waitFor('the name to be taken', async () => {
        await tap(203, 455);
        return Boolean((await storedSettings(client))['user_name']);
      }, 60000, 500);
      await shot('help.png');
      await untilFrames(4);
      // Then the panel that explains the controls: GOT IT closes it for good.
      await waitFor('the help panel to close', async () => {
        await tap(203, 505);
        return (await storedSettings(client))['ShowTutorial'] === 1;
      }, 60000, 0);
    }
    return { firstFrame, play };
  };

  const times = await start(true);
  check('the first frame shows', true, `${times.firstFrame.toFixed(2)} s after navigation`);
  check('the page is cross-origin isolated, so the game has its threads', await evaluate(client, 'crossOriginIsolated'));
  check('the game comes to play', true, `${times.play.toFixed(1)} s after navigation`);
  await shot('play.png');

  // The thumb lands on the lower left quarter and pushes up: full speed ahead. The other
  // finger keeps tapping jump, so the rider hops over the gap. A fall ends the attempt: the
  // page is opened again, as a player would, and the ride starts over (three at most).
  const thumb = 1;
  let unlocked = false;
  let rideSeconds = 0;
  let fps = 0;
  for (let attempt = 0; attempt < 3 && !unlocked; ++attempt) {
    if (attempt > 0) await start(false);
    const before = await frames();
    const rideStart = Date.now();
    const fallsBefore = falls();
    await press(thumb, 100, 610);
    await untilFrames(1);
    await move(thumb, 100, 575);
    await untilFrames(1);
    await move(thumb, 100, 540);
    // Twenty seconds of game time at most (600 frames); the stage takes about seven.
    for (let i = 0; (await frames()) - before < 600 && !unlocked && falls() === fallsBefore; ++i) {
      await tap(320, 595);
      if (i === 3 && attempt === 0) await shot('riding.png');
      if (i % 4 === 3) unlocked = (await storedSettings(client))['FEATURE_UNLOCKED_stage_meadow_2'] === 1;
    }
    await lift(thumb);
    rideSeconds = (Date.now() - rideStart) / 1000;
    fps = ((await frames()) - before) / rideSeconds;
    if (!unlocked) console.log(`     attempt ${attempt + 1}: ${falls() > fallsBefore ? 'fell into a hole' : 'no checkpoint'} after ${rideSeconds.toFixed(1)} s`);
  }
  check('riding the first stage reaches its checkpoint, unlocked in lasting storage', unlocked,
        `${rideSeconds.toFixed(1)} s riding at ${fps.toFixed(1)} frames a second`);
  // The bots race on a navigation mesh baked in the page, kept in lasting storage for the next
  // visit; nothing in the navigation layer complained.
  const navFiles = Object.entries(await storedFileSizes(client)).filter(([name]) => /^\/data\/navcache\/.*\.nav$/.test(name));
  check('the navigation mesh is baked and kept in lasting storage', navFiles.length > 0 && navFiles.every(([, size]) => size > 1000) &&
        !seen(/NavMesh|NavSystem|NavMeshAgent/), navFiles.map(([name, size]) => `${path.basename(name)} ${size} bytes`).join(', '));
  const firstFrame = times.firstFrame;
  const play = times.play;

  // Opened again, the game reads its settings back from lasting storage and saves on: had it
  // started from an empty store, its first saves would have replaced the stored unlock.
  await start(false);
  await untilFrames(10);
  const kept = await storedSettings(client);
  check('a reload keeps the progress', kept['FEATURE_UNLOCKED_stage_meadow_2'] === 1 && kept['stage_unlocked_count'] >= 2,
        `stage_unlocked_count ${kept['stage_unlocked_count']}`);
  const flush = await evaluate(client, '({ flushes: Module.bpStorage.flushes, lastMs: Module.bpStorage.lastFlushMs })');
  console.log(`     lasting storage: ${flush.flushes} copies since the reload, the last in ${flush.lastMs.toFixed(1)} ms`);

  const size = (f) => statSync(path.join(build, f)).size;
  const files = ['index.html', 'bikeparkour.js', 'bikeparkour.worker.js', 'bikeparkour.wasm', 'bikeparkour.data'];
  const total = files.reduce((s, f) => s + size(f), 0);
  const packed = files.slice(1).reduce((s, f) => s + (existsSync(path.join(build, `${f}.gz`)) ? size(`${f}.gz`) : size(f)), size('index.html'));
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
