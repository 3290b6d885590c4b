// The canvas's drawing buffer, as SDL sizes it: the CSS size times this ratio. A phone's full
// ratio (3 and more) costs nine times the pixels of ratio 1 for little the eye sees, and
// software WebGL cannot fill them at 60 frames a second; so at most 2 device pixels a CSS
// pixel, and at most about 2 million pixels in all. The compositor scales the buffer up.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function() {
    var ratio = Math.min((typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0, 2.0);
    var canvas = Module['canvas'];
    var box = canvas ? canvas.getBoundingClientRect() : null;
    var area = box ? box.width * box.height : 0;
    var most = 2000000;
    if (area > 0 && area * ratio * ratio > most) ratio = Math.sqrt(most / area);
    return Math.max(ratio, 1.0);
  },
});
