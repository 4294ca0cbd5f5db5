// The tests under Node read their environment (SDL_VIDEODRIVER and friends) as natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  for (var name in process.env) ENV[name] = process.env[name];
});
