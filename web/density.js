// The canvas's pixels per CSS pixel, as SDL reads it to size the canvas: the page's choice
// (window.orbflingDensity in web/shell.html: the device's, or less while the game holds its
// frame rate), not the device's alone.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function() {
    if (typeof window.orbflingDensity === 'function') return window.orbflingDensity();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },
});
