// The data folder of the browser build: /data, a memory file system mirrored into the page's
// IndexedDB. Read back before the program starts; written by Module.bpStorage.flush(), which
// the engine calls after each frame that wrote (engine/storage/Persistence.h).
Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('bp-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Storage: the saved data cannot be read (' + err + '); starting with none');
    removeRunDependency('bp-data');
  });
}]);

Module['bpStorage'] = (function () {
  var running = false, again = false;
  function run() {
    running = true;
    again = false;
    var started = performance.now();
    FS.syncfs(false, function (err) {
      running = false;
      Module['bpStorage'].lastFlushMs = performance.now() - started;
      Module['bpStorage'].flushes++;
      if (err) console.warn('Storage: saving to the browser storage failed (' + err + '); the game keeps running');
      if (again) run();
    });
  }
  return {
    flushes: 0,
    lastFlushMs: 0,
    flush: function () { if (running) again = true; else run(); },
    busy: function () { return running || again; },
  };
})();
