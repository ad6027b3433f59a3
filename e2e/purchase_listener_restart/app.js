// An app that restarts its transaction listener from inside the listener's own answer: it
// stops the listener, starts a new one with another function, and sends the next update from
// sim.store.whenListening, as scripts are told to. Each update reaches exactly one listener,
// the one started last; a stopped listener is no longer counted, and hears nothing more.

var purchase = host.require('purchase');
var may1 = Date.UTC(2026, 4, 1, 9);  // the store's clock (store.json)

function send(id) {
  sim.store.whenListening(function (listeners) {
    var sent = sim.store.deliverUpdate({productId: 'coins.100', transactionId: id,
                                        purchaseDate: may1});
    console.log('The App Store sends ' + id + ' with ' + listeners + ' listening; ' +
                sent.listeners + ' took it.');
  });
}

function heard(name, json) {
  var answer = JSON.parse(json);
  console.log('Listener ' + name + ' hears ' + answer.message + ' ' +
              answer.transaction.transactionId + '.');
}

// From inside a listener's answer: the next listener in its place, then the next update.
function restart(name, listener, id) {
  purchase.sk2StopTransactionListener();
  console.log('Stopped from its own answer; listening now: ' + sim.store.listeners());
  purchase.sk2StartTransactionListener(listener);
  console.log('Listener ' + name + ' starts; listening now: ' + sim.store.listeners());
  send(id);
}

console.log('Listener A starts.');
purchase.sk2StartTransactionListener(function (json) {
  heard('A', json);
  restart('B', function (json) {
    heard('B', json);
    restart('C', function (json) {
      heard('C', json);
      purchase.sk2StopTransactionListener();
      console.log('Listener C stops; listening now: ' + sim.store.listeners());
    }, '3003');
  }, '3002');
});
send('3001');
