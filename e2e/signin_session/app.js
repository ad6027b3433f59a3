// Ada signs in with her Google account: the system browser sends the app its redirect URL,
// Firebase signs her in with the Google tokens, the app reads her profile and a fresh ID
// token, and she signs out.
var signin = host.require('signin');
var clientId = '1234567890-lanthor.apps.googleusercontent.com';
var ada = {
  userID: 'google-ada',
  email: 'ada@example.com',
  name: 'Ada Lovelace',
  idToken: 'google-id-token-ada',
  accessToken: 'google-access-token-ada'
};

// The client's sign-in state and the browser's code are fixed, so the redirect URL reads the
// same in every run.
sim.google.setSignInState('e2e-state');

console.log('Google services available: ' + signin.isSupportGMS());
console.log('signed in at launch: ' + signin.isLoggedIn());

sim.google.whenSignIn(function (browser) {
  console.log('the browser asks Ada to sign in to ' + browser.clientID);
  var redirect = sim.google.authorizeInBrowser(ada, 'e2e-code');
  console.log('Ada signs in; the browser sends the app back its redirect URL');
  sim.os.openURL(redirect);
});

sim.firebase.whenSignIn(function (request) {
  console.log('Firebase checks the ' + request.provider + ' tokens of ' + ada.email);
  sim.firebase.answerSignIn({
    user: {uid: 'firebase-ada', displayName: 'Ada Lovelace', email: 'ada@example.com'}
  });
});

console.log('Ada taps "Sign in with Google"');
signin.signIn({serverClientId: clientId}, function (result) {
  if (result.code !== 0) {
    console.log('sign-in failed: ' + result.msg);
    return;
  }
  console.log('signed in as ' + result.user.displayName + ' <' + result.user.email + '>');
  console.log('signed in now: ' + signin.isLoggedIn());
  console.log('current user: ' + signin.getCurrentUser().uid);

  sim.firebase.whenTokenRequest(function (request) {
    console.log('Firebase refreshes the ID token of ' + request.uid);
    sim.firebase.answerTokenRequest({token: 'firebase-id-token-ada-1'});
  });
  signin.getIdToken(function (code, token) {
    console.log('ID token (code ' + code + '): ' + token);
    signin.signOut();
    console.log('Ada signs out; signed in now: ' + signin.isLoggedIn());
  });
});
