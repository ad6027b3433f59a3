// Script functions of the modules, called with an argument of the wrong kind. Where
// the module has an answer format for a refusal (the purchase module's invalid_argument), the
// callback gets that answer; any other refused call is a script error, caught here, that names
// the function and the argument. Functions without arguments are called with one too many,
// which the host refuses by name. Every script function of every module is here at least
// once. Nothing is refused silently: a call that is taken says so.
function answer(label) {
  return function () {
    console.log('  ' + label + ' answered: ' +
                JSON.stringify(Array.prototype.slice.call(arguments)));
  };
}

var cases = [
  // module, function, arguments (an answer(...) stands for a callback)
  ['purchase', 'sk2GetSupportInfo', ['extra']],
  ['purchase', 'sk2QueryProducts', ['coins', answer('sk2QueryProducts')]],
  ['purchase', 'sk2QueryProducts', [['coins', 5], answer('sk2QueryProducts')]],
  ['purchase', 'sk2QueryProducts', [['coins'], 7]],
  ['purchase', 'sk2Purchase', [42, '', '', answer('sk2Purchase')]],
  ['purchase', 'sk2Purchase', ['coins', 'monthly', {}, answer('sk2Purchase')]],
  ['purchase', 'sk2Purchase', ['coins', '', '']],
  ['purchase', 'sk2FinishTransaction', [{}, answer('sk2FinishTransaction')]],
  ['purchase', 'sk2FinishTransaction', ['1', null]],
  ['purchase', 'sk2GetCurrentEntitlements', ['callback']],
  ['purchase', 'sk2RestorePurchases', []],
  ['purchase', 'sk2StartTransactionListener', [null]],
  ['purchase', 'sk2StopTransactionListener', ['extra']],
  ['purchase', 'sk2ShowManageSubscriptions', [true]],

  ['signin', 'isSupportGMS', ['extra']],
  ['signin', 'isLoggedIn', ['extra']],
  ['signin', 'getCurrentUser', ['extra']],
  ['signin', 'getIdToken', [7]],
  ['signin', 'getIdToken', [null]],
  ['signin', 'signOut', ['extra']],
  ['signin', 'signIn', [null, answer('signIn')]],  // null reads as no options, as undefined does
  ['signin', 'signIn', [42, answer('signIn')]],
  ['signin', 'signIn', [{serverClientId: 'id'}, 'not a function']],
  // An object in the callback's place is no options object: only argument 1 becomes one.
  ['signin', 'signIn', [{serverClientId: 'id'}, {}]],
  ['signin', 'signIn', [null, {onDone: answer('signIn')}]],

  ['appsflyer', 'initSdk', ['devKey=k', answer('initSdk')]],
  ['appsflyer', 'initSdk', [{devKey: 'k'}, 'not a function']],
  ['appsflyer', 'registerDeepLink', [null, 5]],
  ['appsflyer', 'onAppOpenAttribution', [null, {}]],
  ['appsflyer', 'logEvent', ['purchase', answer('logEvent')]],
  ['appsflyer', 'logEvent', [{eventName: 'x'}, 7]],
  ['appsflyer', 'logEvent', [Object.create({eventName: 'x'}), answer('logEvent')]],
  ['appsflyer', 'logEvent', [{eventName: 'x', eventValues: new Error('x')}, answer('logEvent')]],
  ['appsflyer', 'generateInviteLink', [7, answer('generateInviteLink')]],
  ['appsflyer', 'generateInviteLink', [{}, true]],
  ['appsflyer', 'logInvite', ['mail', 'not a dictionary']],
  ['appsflyer', 'setCustomerUserId', ['u1', 'not a function']],
  ['appsflyer', 'setCurrencyCode', ['EUR', 1]],
  ['appsflyer', 'setAppInviteOneLinkID', ['ab12', [1]]],
  ['appsflyer', 'setOneLinkCustomDomain', [['go.example'], 2]],
  ['appsflyer', 'registerUninstall', [12]],
  ['appsflyer', 'getSdkVersion', [3]],
  ['appsflyer', 'getAppsFlyerUID', ['uid']],

  ['docchooser', 'chooseFileFromModule', ['options']],

  ['phonehint', 'isPhoneHintSupported', ['extra']],
  ['phonehint', 'markTelephoneField', ['extra']],
  ['phonehint', 'requestPhoneHint', [9]],
];

function show(value) {
  return typeof value === 'function' ? 'function' : JSON.stringify(value);
}

cases.forEach(function (c) {
  var module = host.require(c[0]);
  console.log(c[0] + '.' + c[1] + '(' + c[2].map(show).join(', ') + ')');
  try {
    module[c[1]].apply(null, c[2]);
    console.log('  taken');
  } catch (e) {
    console.log('  script error: ' + e.message);
  }
});

// The table covers every script function of every configured module.
host.modules().forEach(function (name) {
  var functions = Object.keys(host.require(name));
  var missing = functions.filter(function (fn) {
    return !cases.some(function (c) { return c[0] === name && c[1] === fn; });
  });
  console.log(name + ': ' + (functions.length - missing.length) + ' of ' + functions.length +
              ' functions have a case' + (missing.length ? ', not ' + missing.join(', ') : ''));
});
