// Ada opens the picker and cancels it: the document chooser answers nothing at all, neither
// success, fail nor complete, and the run ends when nothing more can happen.
var chooser = host.require('docchooser');

sim.picker.whenShown(function () {
  console.log('Ada cancels the picker');
  sim.picker.cancel();
  // Runs after the picker has told the app of the cancel.
  setTimeout(function () {
    console.log('picker on screen: ' + (sim.picker.shown() !== null) + '; no answer came');
  }, 0);
});
chooser.chooseFileFromModule({
  success: function () {
    console.log('success');
  },
  fail: function () {
    console.log('fail');
  },
  complete: function () {
    console.log('complete');
  }
});
