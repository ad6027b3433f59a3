// Sign-in that does not work out: Ada closes the browser, then Firebase refuses her Google
// tokens. Each attempt is answered with code -1 and the reason, and nobody is signed in.
var signin = host.require('signin');
var clientId = '1234567890-lanthor.apps.googleusercontent.com';

function report(result) {
  console.log('answer: code ' + result.code + ', ' + result.msg);
  console.log('signed in now: ' + signin.isLoggedIn());
}

console.log('without a client identifier the sign-in is refused at once:');
signin.signIn({}, report);

console.log('Ada taps "Sign in with Google" and closes the browser');
sim.google.whenSignIn(function () {
  sim.google.cancelSignIn();
});
signin.signIn({serverClientId: clientId}, function (result) {
  report(result);
  secondAttempt();
});

function secondAttempt() {
  console.log('Ada tries again; Firebase refuses the Google tokens');
  sim.google.whenSignIn(function () {
    sim.google.completeSignIn({
      userID: 'google-ada',
      idToken: 'google-id-token-ada',
      accessToken: 'google-access-token-ada'
    });
  });
  sim.firebase.whenSignIn(function () {
    sim.firebase.answerSignIn({
      error: {code: 17005, message: 'The user account has been disabled by an administrator.'}
    });
  });
  signin.signIn({serverClientId: clientId}, function (result) {
    report(result);
    signin.getIdToken(function (code, token) {
      console.log('ID token without a user: code ' + code + ', "' + token + '"');
    });
  });
}
