// The app forgets its developer key: the start fails with the reason and the client never
// starts, so the install's conversion data reach nobody. An event without a name is refused
// at once, before the client is asked.
var appsflyer = host.require('appsflyer');

appsflyer.initSdk({appId: 'id1234567890'}, function (result, repeats) {
  if (result.data) {
    console.log('conversion data: ' + result.data.data.af_status);
    return;
  }
  console.log('start without a developer key: code ' + result.code + ', ' + result.msg +
              ' (repeats: ' + repeats + ')');
});
console.log('the client has started: ' + sim.appsflyer.isStarted());

appsflyer.logEvent({eventName: ''}, function (result) {
  console.log('an event without a name: code ' + result.code + ', ' + result.msg);
});
console.log('events the client was asked to log: ' + sim.appsflyer.calls('logEvent').length);

// Delivered to a client that never started: dropped, as the client drops it. The run ends
// with no conversion data.
console.log('the attribution service sends the install conversion data');
sim.appsflyer.deliverConversionData({af_status: 'Organic'});
