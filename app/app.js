// The default app: one session of Ada's, from launch to the last screen. She opens the app from
// a newsletter link, buys Gold and keeps it through a renewal, looks it over in the App Store's
// manage-subscriptions sheet, signs in with Google, the app starts its attribution client
// (which gets the link held since launch), she attaches a document and fills in her profile's
// phone number. The script plays the app through `host` and the
// world around it (the App Store, Google, Firebase, the attribution service, the user) through
// `sim`. Each step starts from the answer to the one before, so the story reads the same in
// every run.
var purchase = host.require('purchase');
var signin = host.require('signin');
var appsflyer = host.require('appsflyer');
var chooser = host.require('docchooser');
var phonehint = host.require('phonehint');

var newsletterLink = 'https://lanthor.onelink.me/spring?af_sub1=newsletter';
var accountToken = 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F';
var googleClientId = '1234567890-lanthor.apps.googleusercontent.com';
var ada = {
  userID: 'google-ada',
  email: 'ada@example.com',
  name: 'Ada Lovelace',
  idToken: 'google-id-token-ada',
  accessToken: 'google-access-token-ada'
};

// What the stand-ins would draw at random is fixed, so that the session reads the same each run.
sim.google.setSignInState('lanthor-state');
sim.appsflyer.setSDKVersion('6.15.3');
sim.appsflyer.setAppsFlyerUID('1700000000000-1234567890123456789');

function day(ms) { return new Date(ms).toISOString().slice(0, 10); }

function period(t) {
  return day(t.purchaseDate) + ' to ' + day(t.expirationDate) + ', month ' +
      t.commitmentBillingPeriodNumber + ' of ' + t.commitmentTotalBillingPeriods;
}

console.log('Ada opens Lanthor from the spring newsletter\'s link.');
sim.os.continueUserActivity(newsletterLink);
// The link reaches the app once this script has returned; the session starts after it.
setTimeout(showStore, 0);

// The store: what it supports here, then the catalogue.
function showStore() {
  var info = JSON.parse(purchase.sk2GetSupportInfo());
  console.log(
      'On iOS ' + info.systemVersion + ' the store supports StoreKit 2: ' +
      info.storeKit2Supported + ', monthly commitments: ' + info.commitmentSupported + '.');
  purchase.sk2QueryProducts(['gold.yearly', 'coins.100'], function(json) {
    var answer = JSON.parse(json);
    var names = answer.products.map(function(p) {
      var per = p.subscriptionPeriodUnit ? ' a ' + p.subscriptionPeriodUnit : '';
      return p.displayName + ' at ' + p.displayPrice + per;
    });
    var gold = answer.products.filter(function(p) { return p.productId === 'gold.yearly'; })[0];
    var monthly =
        gold.pricingTerms.filter(function(t) { return t.billingPlanType === 'monthly'; })[0];
    console.log(
        'The ' + answer.storefrontCountryCode + ' store sells ' + names.join(' and ') + ', or ' +
        monthly.billingDisplayPrice + ' a month over a ' + monthly.commitmentPeriodValue + '-' +
        monthly.commitmentPeriodUnit + ' commitment.');
    buyGold();
  });
}

function buyGold() {
  console.log('Ada buys Gold, paid monthly, with her account token.');
  purchase.sk2Purchase('gold.yearly', 'monthly', accountToken, function(json) {
    var answer = JSON.parse(json);
    var t = answer.transaction;
    console.log(
        'Purchase ' + answer.message + ': transaction ' + t.transactionId + ', ' + period(t) +
        '; its signature checks out: ' + sim.store.verify(t.jws) +
        '; it carries Ada\'s account token: ' + (t.appAccountToken === accountToken) + '.');
    purchase.sk2FinishTransaction(t.transactionId, function(json) {
      console.log(
          'The app unlocks Gold and finishes transaction ' +
          JSON.parse(json).finishedTransactionIds.join(', ') + '.');
      checkEntitlements();
    });
  });
}

function checkEntitlements() {
  purchase.sk2GetCurrentEntitlements(function(json) {
    var owned = JSON.parse(json).transactions.map(function(t) { return t.productId; });
    console.log('Ada owns: ' + owned.join(', ') + '.');
    purchase.sk2RestorePurchases(function(json) {
      var restored = JSON.parse(json);
      console.log(
          'Restore purchases: ' + restored.message + ', ' + restored.transactions.length +
          ' transaction.');
      awaitRenewal();
    });
  });
}

function awaitRenewal() {
  purchase.sk2StartTransactionListener(function(json) {
    var update = JSON.parse(json);
    var t = update.transaction;
    console.log(
        'Renewal received: transaction ' + t.transactionId + ', ' + period(t) +
        ', verified: ' + update.verified + '.');
    purchase.sk2FinishTransaction(t.transactionId, function() {
      purchase.sk2StopTransactionListener();
      console.log('The app finishes the renewal and stops listening for updates.');
      manageSubscription();
    });
  });
  sim.store.whenListening(function() {
    console.log('A month on, the App Store renews Gold.');
    sim.store.renew('gold.yearly');
  });
}

// The App Store's manage-subscriptions sheet, over the app's window scene.
function manageSubscription() {
  console.log('Ada opens "Manage subscription" to look over her plan.');
  purchase.sk2ShowManageSubscriptions(function(json) {
    var answer = JSON.parse(json);
    console.log(
        'The App Store\'s manage-subscriptions sheet shows over the app (code ' + answer.code +
        ', ' + answer.message + '), and she closes it.');
    signInWithGoogle();
  });
}

// Google sign-in: the browser sends the app its redirect URL, and Firebase signs Ada in.
function signInWithGoogle() {
  sim.google.whenSignIn(function() {
    console.log('Ada signs in to Google in the browser, which sends the app its redirect URL.');
    sim.os.openURL(sim.google.authorizeInBrowser(ada, 'lanthor-code'));
  });
  sim.firebase.whenSignIn(function() {
    sim.firebase.answerSignIn(
        {user: {uid: 'firebase-ada', displayName: ada.name, email: ada.email}});
  });
  console.log('Ada taps "Sign in with Google" (signed in: ' + signin.isLoggedIn() + ').');
  signin.signIn({serverClientId: googleClientId}, function(result) {
    if (result.code !== 0) {
      console.log('The sign-in failed: ' + result.msg);
      return;
    }
    console.log(
        'Signed in to Firebase as ' + result.user.displayName + ' <' + result.user.email + '>.');
    readIdToken();
  });
}

function readIdToken() {
  sim.firebase.whenTokenRequest(
      function() { sim.firebase.answerTokenRequest({token: 'firebase-id-token-ada-1'}); });
  signin.getIdToken(function(code, token) {
    console.log('The app sends its server the ID token ' + token + ' (code ' + code + ').');
    signin.signOut();
    console.log('Ada signs out (signed in: ' + signin.isLoggedIn() + ').');
    startAttribution();
  });
}

// Attribution: the client starts, and gets the newsletter's link held since launch. The
// buffer in front of the client holds the latest URL and the latest universal link; it hands
// the URL over at the start (here the sign-in's redirect) and the universal link at the next
// activation.
function startAttribution() {
  console.log(
      'Links handed to the attribution client so far: ' +
      sim.appsflyer.calls('continueUserActivity').length + '.');
  appsflyer.registerDeepLink(null, onDeepLink);
  appsflyer.initSdk(
      {devKey: 'lanthor-dev-key', appId: 'id1234567890', onDeepLinkListener: true}, onConversion);
  console.log('Ada switches to her mail and back to Lanthor.');
  sim.os.resignActive();
  sim.os.enterBackground();
  sim.os.enterForeground();
  sim.os.becomeActive();
  // The app's events arrive after this function has returned; this timer runs behind them.
  setTimeout(function() {
    console.log(
        'Back in Lanthor, the attribution client gets the link held since launch (' +
        sim.appsflyer.calls('continueUserActivity').length + ' universal link).');
    sim.appsflyer.deliverDeepLink(
        {status: 'found', clickEvent: {deep_link_value: 'spring', af_sub1: 'newsletter'}});
  }, 0);
}

function onDeepLink(event) {
  var link = event.data;
  console.log(
      'The link resolves: ' + link.deepLinkStatus + ', to "' + link.data.deep_link_value + '".');
  sim.appsflyer.deliverConversionData(
      {af_status: 'Non-organic', media_source: 'newsletter', campaign: 'spring'});
}

// The start's answer, and later the install's conversion data, come to this one function.
function onConversion(result) {
  if (!result.data) {
    console.log('The attribution client starts: ' + result.msg + '.');
    return;
  }
  var conversion = result.data.data;
  console.log(
      'Conversion data: a ' + conversion.af_status.toLowerCase() + ' install from the ' +
      conversion.media_source + ', campaign ' + conversion.campaign + '.');
  logSubscription();
}

function logSubscription() {
  sim.appsflyer.whenEventLog(function() { sim.appsflyer.completeEventLog(); });
  appsflyer.logEvent(
      {eventName: 'af_subscribe', eventValues: {af_revenue: 4.99, af_currency: 'USD'}},
      function(result) {
        console.log('The af_subscribe event is logged: ' + result.msg + '.');
        attachDocument();
      });
}

// A document: Ada picks one in the system's picker, and the app gets a copy of it.
function attachDocument() {
  sim.picker.whenShown(function() {
    console.log('Ada picks her proof of address in the document picker.');
    sim.picker.pick('files/proof-of-address.txt');
  });
  chooser.chooseFileFromModule({
    success: function(file) {
      console.log(
          'The app receives a copy: ' + file.path.split('/').pop() + ', ' + file.size + ' bytes.');
    },
    fail: function() { console.log('The copy failed.'); },
    complete: function() { fillInPhone(); }
  });
}

// The profile screen: its phone fields are marked for AutoFill; the hint pop-up is asked for.
function fillInPhone() {
  sim.screen.show({
    children: [
      {type: 'textField', id: 'phone', placeholder: 'Phone number', keyboard: 'phonePad'},
      {type: 'textField', id: 'password', placeholder: 'Password', secure: true}, {
        id: 'morePanel',
        hidden: true,
        children: [{type: 'textField', id: 'backupPhone', placeholder: 'Backup phone'}]
      }
    ]
  });
  phonehint.markTelephoneField();
  // The marking runs on the main queue, before this timer.
  setTimeout(function() {
    var marked = sim.screen.fields()
                     .filter(function(field) { return field.contentType === 'telephoneNumber'; })
                     .map(function(field) { return field.id; });
    console.log(
        'The profile screen\'s fields marked for phone AutoFill: ' + marked.join(', ') + '.');
    phonehint.requestPhoneHint(function(result) {
      console.log('The phone hint (code ' + result.code + '): ' + result.message);
      console.log('The session is over.');
    });
  }, 0);
}
