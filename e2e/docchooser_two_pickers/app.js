// Ada asks for two documents at once: the app opens the document chooser twice before she
// has picked, and the second picker shows over the first. She picks the invoice in the top
// picker, which answers the second call; the first picker is then hers again, and the note
// she picks there answers the first call. Nothing is left on screen. (The transcript shows
// the app's temporary folder as $TMPDIR/... and this bundle's folder as $BUNDLE.)
var chooser = host.require('docchooser');

function choose(label, next) {
  chooser.chooseFileFromModule({
    success: function (file) {
      console.log(label + ' received ' + file.path.split('/').pop() + ', ' + file.size +
                  ' bytes');
    },
    fail: function () {
      console.log(label + ' failed');
    },
    complete: function () {
      console.log(label + ' is complete');
      next();
    }
  });
}

function onScreen() {
  return 'pickers on screen: ' + sim.picker.count() + ', one shown: ' +
         (sim.picker.shown() !== null);
}

sim.picker.whenShown(function () {
  console.log(onScreen());
  console.log('Ada picks the invoice in the top picker');
  sim.picker.pick('files/invoice.txt');
});
choose('the first call', function () {
  console.log(onScreen());
});
choose('the second call', function () {
  console.log(onScreen());
  console.log('Ada picks a note of her own in the picker under it');
  sim.picker.pick({name: 'note.txt', text: 'Call the bank on Monday.'});
});
