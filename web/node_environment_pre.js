// The programs under node see the environment they were started with, as a
// native program does (the locale's settings above all): emscripten's own
// environment starts from defaults of its own instead.
(function () {
  if (typeof process != 'object' || !process.env) return;
  var before = Module['preRun'] ? [].concat(Module['preRun']) : [];
  Module['preRun'] = before.concat([function () {
    // A program that reads no setting has no environment to fill.
    if (typeof ENV == 'object') Object.assign(ENV, process.env);
  }]);
})();
