// The page's side of the game (Module.curbside): the saves folder kept in the browser's IndexedDB,
// written back after every change, and the notice bar. Runs before the game starts; thread workers
// load this script too, and leave all of it to the page.
(function () {
  if (typeof window === 'undefined') return;
  var page = Module.curbside = Module.curbside || {};
  page.savesPersistent = false;
  page.savesError = '';
  page.showNotice = page.showNotice || function (text) { console.warn(text); };

  var flushing = false, again = false;
  page.flushSaves = function () {
    if (!page.savesPersistent) return;
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function (err) {
      flushing = false;
      if (err) {
        page.showNotice('Progress could not be written to this browser\'s storage: ' + err);
      }
      page.flushes = (page.flushes || 0) + 1;
      if (again) { again = false; page.flushSaves(); }
    });
  };
  // Whether a write to the browser's storage is running or waiting.
  page.flushBusy = function () { return flushing || again; };
  // Browsers start sound only after a tap or a key. SDL2 waits for a touchstart, which phones'
  // browsers do not count as one: the end of the tap does.
  ['pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, function () {
      var audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.state === 'suspended') audio.resume();
    }, true);
  });
  // A page going away still gets its last writes started.
  addEventListener('pagehide', function () { page.flushSaves(); });
  document.addEventListener('visibilitychange', function () { if (document.hidden) page.flushSaves(); });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/saves');
    var db;
    try { db = window.indexedDB; } catch (e) { /* blocked by the browser's settings */ }
    if (!db) {
      page.savesError = 'it offers no storage to this page';
      return;
    }
    try {
      FS.mount(IDBFS, {}, '/saves');
    } catch (e) {
      page.savesError = 'the browser\'s storage cannot be mounted: ' + e;
      return;
    }
    addRunDependency('saves');
    FS.syncfs(true, function (err) {
      if (err) page.savesError = 'the browser\'s storage cannot be read: ' + err;
      else page.savesPersistent = true;
      removeRunDependency('saves');
    });
  });
})();
