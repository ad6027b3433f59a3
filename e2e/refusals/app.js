// Script functions of the modules, called with an argument of the wrong kind. Where
// the module has an answer format for a refusal (the purchase module's invalid_argument), the
// callback gets that answer; any other refused call is a script error, caught here, that names
// the function and the argument. Functions without arguments are called with one too many,
// which the host refuses by name. Nothing is refused silently: a call that is taken says so.
function answer(label) {
  return function () {
    console.log('  ' + label + ' answered: ' +
                JSON.stringify(Array.prototype.slice.call(arguments)));
  };
}

var cases = [
  // module, function, arguments (an answer(...) stands for a callback)
  ['purchase', 'sk2GetSupportInfo', ['extra']],
  ['purchase', 'sk2StopTransactionListener', ['extra']],

  ['signin', 'isSupportGMS', ['extra']],
  ['signin', 'isLoggedIn', ['extra']],
  ['signin', 'getCurrentUser', ['extra']],
  ['signin', 'getIdToken', [7]],
  ['signin', 'getIdToken', [null]],
  ['signin', 'signOut', ['extra']],
  ['signin', 'signIn', [null, answer('signIn')]],  // null reads as no options, as undefined does
  ['signin', 'signIn', [42, answer('signIn')]],
  ['signin', 'signIn', [{serverClientId: 'id'}, 'not a function']],

  ['appsflyer', 'initSdk', ['devKey=k', answer('initSdk')]],
  ['appsflyer', 'logEvent', [{eventName: 'x'}, 7]],
  ['appsflyer', 'registerUninstall', [12]],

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
