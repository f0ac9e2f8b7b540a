// The page's stored settings as they lie in the browser's lasting storage: the settings
// database and its write-ahead log copied out of the page's IndexedDB and read with SQLite.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { evaluate } from './browser.mjs';

// An expression for the page: what `pick(key, bytes)` answers for each file of the data folder
// in IndexedDB (not in memory), by path; files it answers undefined for are left out.
const readStoredFiles = (pick) => `new Promise((resolve, reject) => {
  const pick = ${pick};
  const open = indexedDB.open('/data');
  open.onerror = () => reject(new Error('no lasting storage: ' + open.error));
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { resolve({}); return; }
    const files = {};
    const cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
    cursor.onerror = () => reject(new Error('cannot read the lasting storage'));
    cursor.onsuccess = (e) => {
      const c = e.target.result;
      if (!c) { db.close(); resolve(files); return; }
      const value = c.value.contents ? pick(c.key, c.value.contents) : undefined;
      if (value !== undefined) files[c.key] = value;
      c.continue();
    };
  };
})`;

// The settings database and its write-ahead log, base64.
const settingsFiles = `(key, bytes) => {
  if (!/\\/settings\\.db(-wal)?$/.test(key)) return undefined;
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return btoa(text);
}`;

// key -> value of every stored setting (an empty object before the first write).
export async function storedSettings(client) {
  const files = await evaluate(client, readStoredFiles(settingsFiles));
  if (!files['/data/settings.db']) return {};
  const dir = mkdtempSync(path.join(tmpdir(), 'bp-settings-'));
  try {
    for (const [name, data] of Object.entries(files)) writeFileSync(path.join(dir, path.basename(name)), Buffer.from(data, 'base64'));
    const script = 'import json, sqlite3, sys\n' +
      'db = sqlite3.connect(sys.argv[1])\n' +
      'print(json.dumps(dict(db.execute("SELECT key, value FROM settings"))))\n';
    return JSON.parse(execFileSync('python3', ['-c', script, path.join(dir, 'settings.db')]).toString());
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Paths of every file in the page's lasting storage, with their sizes in bytes.
export function storedFileSizes(client) {
  return evaluate(client, readStoredFiles('(key, bytes) => bytes.length'));
}
