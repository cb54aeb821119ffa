// The console of a run in the page: standard input is the bytes in
// Module.stdinBytes (then end of input), standard output and error are
// terminals whose every byte goes to Module.onStdout / Module.onStderr, so the
// program shows its progress as it would in a console window.
(function () {
  var input = Module['stdinBytes'] || new Uint8Array(0);
  var next = 0;
  Module['stdin'] = function () {
    return next < input.length ? input[next++] : null;
  };
  var before = Module['preRun'] ? [].concat(Module['preRun']) : [];
  Module['preRun'] = before.concat([function () {
    function terminal(sink) {
      return {
        put_char: function (tty, value) { sink(value); },
        flush: function () {}
      };
    }
    var ignore = function () {};
    TTY.register(FS.makedev(5, 0), terminal(Module['onStdout'] || ignore));
    TTY.register(FS.makedev(6, 0), terminal(Module['onStderr'] || ignore));
  }]);
})();
