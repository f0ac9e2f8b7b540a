// The browser build served on loopback and opened in Debian's headless Chromium over the
// DevTools protocol: what the browser test needs to start, drive and read a page.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

function firstMatch(stream, pattern, what, timeoutMs) {
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`no ${what} within ${timeoutMs} ms:\n${seen.slice(-2000)}`)), timeoutMs);
    stream.on('data', (chunk) => {
      seen += chunk.toString();
      const m = seen.match(pattern);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
  });
}

// Serves `folder` with scripts/web-serve; answers { url, stop }.
export async function serve(root, folder) {
  const server = spawn('python3', [path.join(root, 'scripts', 'web-serve'), folder, '--port', '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await firstMatch(server.stdout, /(http:\/\/127\.0\.0\.1:\d+\/)/, 'server address', 10000);
  return { url, stop: () => server.kill() };
}

// Starts headless Chromium on a fresh profile with a page sized like a phone held upright.
// The machine's network is closed, so everything that would call out is switched off.
export async function launch({ width = 405, height = 720, scale = 1 } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'bp-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--no-default-browser-check', '--disable-extensions', '--mute-audio', '--autoplay-policy=user-gesture-required',
    '--remote-debugging-port=0', `--user-data-dir=${profile}`, `--window-size=${width},${height}`, 'about:blank',
  ];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  // A container's /dev/shm is often 64 MB, too small for the renderer's shared memory.
  args.unshift('--disable-dev-shm-usage');
  // Its own temporary files (the singleton socket) go into the profile, removed with it.
  const env = { ...process.env, TMPDIR: profile };
  const browser = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env });
  const ws = await firstMatch(browser.stderr, /DevTools listening on (ws:\/\/\S+)/, 'DevTools address', 30000);
  const port = Number(new URL(ws).port);
  const CDP = require('chrome-remote-interface');
  const targets = await CDP.List({ port });
  const page = targets.find((t) => t.type === 'page');
  const client = await CDP({ port, target: page.id });
  await client.Page.enable();
  await client.Runtime.enable();
  await client.Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: scale, mobile: true });
  await client.Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  const stop = async () => {
    try { await client.close(); } catch (e) { /* already gone */ }
    const exited = new Promise((r) => browser.once('exit', r));
    try { process.kill(-browser.pid, 'SIGTERM'); } catch (e) { /* gone already */ }
    await exited;
    await sleep(300);  // its helper processes let go of the profile
    try { rmSync(profile, { recursive: true, force: true, maxRetries: 5 }); } catch (e) { /* left in the temp folder */ }
  };
  return { client, stop, width, height };
}

// The value of `expression` in the page (awaited when it is a promise).
export async function evaluate(client, expression) {
  const { result, exceptionDetails } = await client.Runtime.evaluate({ expression, awaitPromise: true, returnByValue: true });
  if (exceptionDetails) throw new Error(`page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  return result.value;
}

export async function waitFor(what, check, timeoutMs, stepMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
