// A shopper's session with the store: the app reads what the store supports, lists its
// products, buys a year of Gold paid month by month with the shopper's account token, hands
// it over and finishes the transaction, checks what the shopper owns, restores purchases, and
// hears of the first renewal through its listener. The App Store (store.json: catalogue,
// clock, signing key) is played by sim.store.

var purchase = host.require('purchase');
var accountToken = 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F';

function day(ms) {
  return new Date(ms).toISOString().slice(0, 10);
}

function describeTransaction(t) {
  return 'transaction ' + t.transactionId + ' of ' + t.productId + ', ' + day(t.purchaseDate) +
      ' to ' + day(t.expirationDate) + ', ' + t.billingPlanType + ' billing, month ' +
      t.commitmentBillingPeriodNumber + ' of ' + t.commitmentTotalBillingPeriods;
}

var key = sim.store.publicKey().split('\n');
console.log('The App Store signs with the bundle\'s test key (...' + key[2].slice(-12) + ').');

var info = JSON.parse(purchase.sk2GetSupportInfo());
console.log('On iOS ' + info.systemVersion + ' the store supports StoreKit 2: ' +
            info.storeKit2Supported + ', monthly commitments: ' + info.commitmentSupported);

purchase.sk2QueryProducts(['gold.yearly', 'coins.100', 'gems.500'], function (json) {
  var answer = JSON.parse(json);
  var names = answer.products.map(function (p) {
    return p.displayName + ' (' + p.productId + ') at ' + p.displayPrice;
  });
  console.log('The ' + answer.storefrontCountryCode + ' store sells ' + names.join(' and ') +
              '; it does not know ' + answer.invalidProductIds.join(', '));
  var gold = answer.products.filter(function (p) { return p.productId === 'gold.yearly'; })[0];
  var monthly = gold.pricingTerms.filter(function (t) { return t.billingPlanType === 'monthly'; })[0];
  console.log('Gold can be paid ' + monthly.billingDisplayPrice + ' a month for a ' +
              monthly.commitmentPeriodValue + '-' + monthly.commitmentPeriodUnit +
              ' commitment of ' + monthly.commitmentDisplayPrice);
  buyGold();
});

function buyGold() {
  console.log('The shopper buys Gold, paid monthly.');
  purchase.sk2Purchase('gold.yearly', 'monthly', accountToken, function (json) {
    var answer = JSON.parse(json);
    var t = answer.transaction;
    console.log('Purchase ' + answer.message + ' (code ' + answer.code + '): ' +
                describeTransaction(t));
    console.log('It carries the account token: ' + (t.appAccountToken === accountToken) +
                '; its signature checks out with the store\'s key: ' + sim.store.verify(t.jws));
    console.log('Unfinished until the app delivers: ' +
                sim.store.transactions().unfinished.join(', '));
    purchase.sk2FinishTransaction(t.transactionId, function (json) {
      var finished = JSON.parse(json);
      console.log('Delivered and finished: ' + finished.finishedTransactionIds.join(', ') +
                  '; unfinished now: ' + sim.store.transactions().unfinished.length);
      checkEntitlements();
    });
  });
}

function checkEntitlements() {
  purchase.sk2GetCurrentEntitlements(function (json) {
    var owned = JSON.parse(json).transactions.map(function (t) { return t.productId; });
    console.log('The shopper owns: ' + owned.join(', '));
    purchase.sk2RestorePurchases(function (json) {
      var restored = JSON.parse(json);
      console.log('Restore ' + restored.message + ' after ' + sim.store.requests().syncs +
                  ' sync with the App Store: ' + restored.transactions.length + ' transaction');
      listenForRenewals();
    });
  });
}

function listenForRenewals() {
  purchase.sk2StartTransactionListener(function (json) {
    var update = JSON.parse(json);
    var t = update.transaction;
    console.log('Update (verified ' + update.verified + '): ' + describeTransaction(t) +
                ', renewing ' + t.originalTransactionId);
    purchase.sk2FinishTransaction(t.transactionId, function (json) {
      console.log('Renewal finished: ' + JSON.parse(json).finishedTransactionIds.join(', '));
      purchase.sk2StopTransactionListener();
      console.log('The app stops listening; the session is over.');
    });
  });
  sim.store.whenListening(function () {
    console.log('A month on, the App Store renews Gold.');
    sim.store.renew('gold.yearly');
  });
}
