// When buying goes wrong: a monthly plan on a system too old for it, a product the store does
// not sell, a shopper who cancels, a declined payment, a purchase waiting for approval, a
// purchase whose signature does not check out, a failed restore and a failed product request.
// Each step starts once the one before has been answered.

var purchase = host.require('purchase');

function report(what, json) {
  var answer = JSON.parse(json);
  console.log(what + ': code ' + answer.code + ', ' + answer.message);
  return answer;
}

var steps = [
  function (next) {
    purchase.sk2Purchase('gold.yearly', 'monthly', '', function (json) {
      report('Gold, paid monthly, on iOS 26.0', json);
    });
    console.log('(that answer came before the call returned)');
    next();
  },
  function (next) {
    purchase.sk2Purchase('gems.500', '', '', function (json) {
      report('Gems, which the store does not sell', json);
      next();
    });
  },
  function (next) {
    sim.store.nextPurchase('cancelled');
    purchase.sk2Purchase('coins.100', '', 'not-a-token', function (json) {
      report('Coins, the shopper closes the sheet', json);
      next();
    });
  },
  function (next) {
    sim.store.nextPurchase('failure', {domain: 'SKErrorDomain', code: 2,
                                       message: 'Payment declined.'});
    purchase.sk2Purchase('coins.100', '', '', function (json) {
      report('Coins, the bank declines', json);
      next();
    });
  },
  function (next) {
    sim.store.nextPurchase('pending');
    purchase.sk2Purchase('coins.100', '', '', function (json) {
      report('Coins, waiting for a parent to approve', json);
      next();
    });
  },
  function (next) {
    sim.store.nextPurchase('unverified', {reason: 'invalidSignature',
                                          message: 'The signature could not be verified.'});
    purchase.sk2Purchase('coins.100', '', '', function (json) {
      var answer = report('Coins, signed wrongly', json);
      console.log('Its signature checks out with the store\'s key: ' +
                  sim.store.verify(answer.transaction.jws));
      purchase.sk2FinishTransaction('', function (json) {
        console.log('Finishing every unfinished transaction: ' +
                    JSON.parse(json).finishedTransactionIds.join(', '));
        purchase.sk2FinishTransaction('', function (json) {
          report('Finishing again', json);
          next();
        });
      });
    });
  },
  function (next) {
    sim.store.failNextSync('Cannot connect to the App Store.');
    purchase.sk2RestorePurchases(function (json) {
      report('Restore while offline', json);
      next();
    });
  },
  function (next) {
    sim.store.failNextProductRequest('The network connection was lost.');
    purchase.sk2QueryProducts(['coins.100'], function (json) {
      report('Product query while offline', json);
      next();
    });
  },
];

(function run(index) {
  if (index < steps.length)
    steps[index](function () { run(index + 1); });
})(0);
