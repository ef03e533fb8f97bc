// Part of the player's script in the page: the home folder (saved games,
// settings, files written by robots, worlds the user opened) is kept in the
// browser's storage. It is read in before the player starts; the player
// asks for a copy back after each file it writes, and copies are made one
// at a time, a request during a copy starting one more after it. Files that
// change otherwise (written by a robot through an open file, removed in the
// file chooser) are caught by a copy every two seconds and one when the
// page is hidden.
(function () {
  const home = '/home/web_user';
  let copying = false;
  let again = false;
  let waiting = [];

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    FS.mount(IDBFS, {}, home);
    addRunDependency('storage');
    FS.syncfs(true, function (err) {
      if (err) console.error('vantorel: the saved files could not be read from the browser: ' + err);
      removeRunDependency('storage');
      setInterval(Module.vtlStorageChanged, 2000);
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') Module.vtlStorageChanged();
      });
    });
  });

  Module.vtlHome = home;
  Module.vtlStorageChanged = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('vantorel: the files could not be kept in the browser: ' + err);
      if (again) { again = false; Module.vtlStorageChanged(); return; }
      const done = waiting;
      waiting = [];
      done.forEach(function (resolve) { resolve(); });
    });
  };
  // Resolves once every change asked for so far is in the browser's storage.
  Module.vtlStorageSettled = function () {
    if (!copying) return Promise.resolve();
    return new Promise(function (resolve) { waiting.push(resolve); });
  };
})();
