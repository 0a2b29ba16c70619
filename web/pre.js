// The page's side of the game's storage. The data folder (saves, preferences) lives in
// IndexedDB: read before main() starts, written back after every file the game renames into
// place (each save and each preference write is a write-then-rename) and when the page asks
// (tab hidden, page closing).
var kelpmoorDataDir = '/kelpmoor';
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['KELPMOOR_DATA_DIR'] = kelpmoorDataDir;
  FS.mkdir(kelpmoorDataDir);
  FS.mount(IDBFS, {}, kelpmoorDataDir);
  addRunDependency('kelpmoor-data');
  FS.syncfs(true, function (err) {
    if (err) {
      console.error('kelpmoor: the stored game could not be read: ' + err);
    }
    kelpmoorTakeLastMoment();
    removeRunDependency('kelpmoor-data');
  });
  var inData = function (path) {
    return String(path).indexOf(kelpmoorDataDir + '/') === 0;
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(FS, arguments);
    if (inData(to)) {
      Module['kelpmoorFlush']();
    }
    return result;
  };
  var unlink = FS.unlink;
  FS.unlink = function (path) {
    var result = unlink.apply(FS, arguments);
    if (inData(path)) {
      Module['kelpmoorFlush']();
    }
    return result;
  };
});

// One write-back at a time; a request during one runs once more after it. `kelpmoorFlushed`
// counts the finished ones (the web test waits on it).
Module['kelpmoorFlushed'] = 0;
Module['kelpmoorFlushing'] = false;
var kelpmoorFlushAgain = false;
Module['kelpmoorFlush'] = function () {
  if (Module['kelpmoorFlushing']) {
    kelpmoorFlushAgain = true;
    return;
  }
  Module['kelpmoorFlushing'] = true;
  FS.syncfs(false, function (err) {
    if (err) {
      console.error('kelpmoor: the game could not be stored: ' + err);
    }
    Module['kelpmoorFlushed']++;
    Module['kelpmoorFlushing'] = false;
    if (kelpmoorFlushAgain) {
      kelpmoorFlushAgain = false;
      Module['kelpmoorFlush']();
    }
  });
};

// The page is going (a tab closed): nothing asynchronous is sure to finish, and an IndexedDB
// transaction still open then is dropped, so a save made in that last moment would be lost.
// localStorage is written at once: the data folder's files go there as well, and the next
// visit takes back any of them that is newer than what IndexedDB kept.
var kelpmoorLastMomentKey = 'kelpmoor-last-moment';
Module['kelpmoorStoreNow'] = function () {
  try {
    var files = {};
    FS.readdir(kelpmoorDataDir).forEach(function (name) {
      var path = kelpmoorDataDir + '/' + name;
      if (name.charAt(0) === '.') return;  // the lock file and . and ..
      var stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) return;
      var bytes = FS.readFile(path);
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      files[path] = { 'mtime': stat.mtime.getTime(), 'data': btoa(text) };
    });
    localStorage.setItem(kelpmoorLastMomentKey, JSON.stringify(files));
    return true;
  } catch (e) {
    console.error('kelpmoor: the game could not be kept for the next visit: ' + e);
    return false;
  }
};

// After the stored game is read: a newer copy from a page's last moment replaces its file.
function kelpmoorTakeLastMoment() {
  var kept = null;
  try {
    kept = JSON.parse(localStorage.getItem(kelpmoorLastMomentKey) || 'null');
  } catch (e) {
    kept = null;
  }
  if (!kept) return;
  var taken = 0;
  Object.keys(kept).forEach(function (path) {
    var file = kept[path];
    if (path.indexOf(kelpmoorDataDir + '/') !== 0 || !file || typeof file.data !== 'string') return;
    try {
      var stat = FS.analyzePath(path).exists ? FS.stat(path) : null;
      if (stat && stat.mtime.getTime() >= file.mtime) return;
      var text = atob(file.data);
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      FS.writeFile(path, bytes);
      FS.utime(path, file.mtime, file.mtime);
      taken++;
    } catch (e) {
      console.error('kelpmoor: a file kept for this visit could not be taken back: ' + e);
    }
  });
  localStorage.removeItem(kelpmoorLastMomentKey);
  if (taken) Module['kelpmoorFlush']();
}
