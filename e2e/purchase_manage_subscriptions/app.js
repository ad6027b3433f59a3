// The manage-subscriptions sheet and the scenes it is shown over. The app launches with one
// window scene, which follows the app into the foreground and the background; the sheet shows
// over it, or fails, and with no window scene to show over it is refused at once. Each step
// starts once the one before has been answered.

var purchase = host.require('purchase');

function scenes() {
  return sim.os.scenes().map(function (scene) {
    return (scene.window ? 'window scene' : 'other scene') + ' (' + scene.state + ')';
  }).join(', ') || 'none';
}

function show(what, next) {
  console.log(what + '; scenes: ' + scenes());
  var answered = false;
  purchase.sk2ShowManageSubscriptions(function (json) {
    var answer = JSON.parse(json);
    console.log('  the sheet: code ' + answer.code + ', ' + answer.message);
    answered = true;
    setTimeout(next, 0);
  });
  if (answered)
    console.log('  (that answer came before the call returned)');
}

var steps = [
  function (next) { show('At launch', next); },
  function (next) {
    sim.os.becomeActive();
    setTimeout(function () { show('In the foreground', next); }, 0);
  },
  function (next) {
    sim.store.failNextManageSubscriptions('The App Store is not reachable.');
    show('The App Store cannot be reached', next);
  },
  function (next) {
    sim.os.resignActive();
    sim.os.enterBackground();
    setTimeout(function () { show('In the background', next); }, 0);
  },
  function (next) {
    sim.os.disconnectScene();
    show('Its scene disconnected', next);
  },
  function (next) {
    sim.os.connectScene({window: false});
    sim.os.connectScene({state: 'foregroundInactive'});
    show('A scene that is not a window first, an inactive window scene after it', next);
  },
  function (next) {
    sim.os.disconnectScene(0);
    show('The other scene disconnected', next);
  },
  function (next) {
    console.log('Shown ' + sim.store.requests().manageSubscriptions + ' times in all.');
    next();
  }
];

function run(i) {
  if (i < steps.length)
    steps[i](function () { run(i + 1); });
}
run(0);
