// Ada attaches a document: the system's picker shows, she picks the invoice the app ships
// with, and the app receives a copy in its temporary folder with its size. Then she picks a
// note she wrote herself. (The transcript shows the app's temporary folder as $TMPDIR/...
// and this bundle's folder as $BUNDLE.)
var chooser = host.require('docchooser');

function choose(next) {
  chooser.chooseFileFromModule({
    success: function (file) {
      console.log('received ' + file.path.split('/').pop() + ', ' + file.size + ' bytes');
    },
    fail: function () {
      console.log('the choice failed');
    },
    complete: function (file) {
      console.log('the choice is complete');
      if (next)
        next();
    }
  });
}

sim.picker.whenShown(function (picker) {
  console.log('the picker offers ' + picker.documentTypes.join(', ') + ' (' + picker.mode + ')');
  console.log('Ada picks the invoice');
  sim.picker.pick('files/invoice.txt');
});
choose(function () {
  sim.picker.whenShown(function () {
    console.log('Ada picks a note of her own');
    sim.picker.pick({name: 'note.txt', text: 'Call the bank on Monday.'});
  });
  choose(null);
});
