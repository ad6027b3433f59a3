// The app opens from a spring-campaign link before its script has started the attribution
// client. The link is held, reaches the client when the client starts, and resolves to a deep
// link; the install's conversion data arrive; the app logs a purchase and asks for an invite
// link to share.
var appsflyer = host.require('appsflyer');

// The client's version and this installation's device identifier, fixed for the transcript.
sim.appsflyer.setSDKVersion('6.15.3');
sim.appsflyer.setAppsFlyerUID('1700000000000-1234567890123456789');

console.log('Ada opens the app from a spring-campaign link');
sim.os.openURL('lanthor://promo/spring?af_sub1=newsletter');
// The link reaches the app after this script has returned.
setTimeout(startAttribution, 0);

function startAttribution() {
  console.log('links the client has seen so far: ' + sim.appsflyer.calls('handleOpenUrl').length);
  appsflyer.registerDeepLink(null, onDeepLink);
  appsflyer.initSdk({devKey: 'e2e-dev-key', appId: 'id1234567890', onDeepLinkListener: true},
                    onConversion);
  var opened = sim.appsflyer.calls('handleOpenUrl');
  console.log('the held link reached the client at the start: ' + opened[0].values[0].description);
  appsflyer.getSdkVersion(function (result) {
    console.log('client version ' + result.uid);
  });
  appsflyer.getAppsFlyerUID(function (result) {
    console.log('device identifier ' + result.uid);
  });
  sim.appsflyer.deliverDeepLink({
    status: 'found',
    clickEvent: {deep_link_value: 'spring', af_sub1: 'newsletter'}
  });
}

function onDeepLink(event) {
  var message = event.data;
  console.log('deep link ' + message.deepLinkStatus + ' to "' + message.data.deep_link_value +
              '" (deferred: ' + message.isDeffered + ')');
  sim.appsflyer.deliverConversionData({
    af_status: 'Non-organic',
    media_source: 'newsletter',
    campaign: 'spring'
  });
}

// The start's answer, and later the install's conversion data, come to this one function.
function onConversion(result, repeats) {
  if (!result.data) {
    console.log('attribution started: ' + result.msg + ' (repeats: ' + repeats + ')');
    return;
  }
  var conversion = result.data.data;
  console.log('install conversion data: ' + conversion.af_status + ' install from ' +
              conversion.media_source + ', campaign ' + conversion.campaign);
  logPurchase();
}

function logPurchase() {
  sim.appsflyer.whenEventLog(function (log) {
    console.log('the attribution service records ' + log.eventName);
    sim.appsflyer.completeEventLog();
  });
  appsflyer.logEvent({eventName: 'af_purchase', eventValues: {af_revenue: 4.99, af_currency: 'USD'}},
                     function (result) {
                       console.log('purchase event logged: ' + result.msg);
                       shareInvite();
                     });
}

function shareInvite() {
  sim.appsflyer.whenInviteLink(function (request) {
    console.log('the attribution service makes an invite link for channel ' +
                request.values.channel);
    sim.appsflyer.answerInviteLink('https://lanthor.onelink.me/e2e/ada');
  });
  appsflyer.generateInviteLink({channel: 'sms', customerID: 'ada', userParams: {ref: 'ada'}},
                               function (result) {
                                 console.log('invite link to share: ' + result.oneLinkUrl);
                                 appsflyer.logInvite('sms', {ref: 'ada'});
                               });
}
