// Every script function of every module, called with an argument of the wrong kind. A module
// that has an answer format for a refusal answers through the callback; any other refused
// call is a script error, caught here, that names the function and the argument.
var cases = [
  // module, function, arguments (functions stand for callbacks)
  ['signin', 'signIn', [42, answer]],
  ['signin', 'signIn', [{serverClientId: 'id'}, 'not a function']],
  ['signin', 'getIdToken', [null]],
  ['signin', 'getIdToken', [7]],
];

function answer() {
  console.log('  answered: ' + JSON.stringify(Array.prototype.slice.call(arguments)));
}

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
