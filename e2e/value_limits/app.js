// Values at the limits of what crosses to native code, and what comes back. A value nested as
// deep as a module takes reaches the script again inside every answer that wraps it, and the
// run goes on; texts count in UTF-8; an array's length must be a count; what cannot be
// carried is a script error naming the call, the argument and the value.
var appsflyer = host.require('appsflyer');
sim.appsflyer.setSDKVersion('6.15.3');

// A value whose innermost text lies `levels` below it.
function nested(levels) {
  var value = 'bottom';
  for (var i = 0; i < levels; i++)
    value = {down: value};
  return value;
}

// How far below `value` its deepest part lies.
function depth(value) {
  if (value === null || typeof value !== 'object')
    return 0;
  var deepest = 0;
  Object.keys(value).forEach(function (key) {
    deepest = Math.max(deepest, 1 + depth(value[key]));
  });
  return deepest;
}

function attempt(what, call) {
  try {
    call();
    console.log(what + ': taken');
  } catch (e) {
    console.log(what + ': ' + e.message);
  }
}

attempt('conversion data 129 levels deep', function () {
  sim.appsflyer.deliverConversionData(nested(129));
});

appsflyer.initSdk({devKey: 'e2e-dev-key', appId: 'id1234567890'}, function (result, repeats) {
  if (!result.data) {
    console.log('attribution started: ' + result.msg);
    sim.appsflyer.deliverConversionData(nested(128));
    return;
  }
  console.log('conversion data ' + depth(result.data.data) + ' levels deep arrive ' +
              depth(result) + ' levels below the answer');
  logDeepEvent();
});

function logDeepEvent() {
  sim.appsflyer.whenEventLog(function (log) {
    console.log('the service sees event values ' + depth(log.eventValues) + ' levels deep');
    var calls = sim.appsflyer.calls('logEvent');
    console.log('the calls the client saw hold them ' + depth(calls) + ' levels below');
    sim.appsflyer.completeEventLog();
  });
  appsflyer.logEvent({eventName: 'deep', eventValues: nested(127)}, function (result) {
    console.log('deep event logged: ' + result.msg);
    texts();
  });
}

function texts() {
  // 11 MiB in UTF-8: 2,883,584 emoji of four bytes (six each as the engine holds them).
  var emoji = '\ud83d\ude00';
  for (var i = 0; i < 18; i++)
    emoji += emoji;
  var text = emoji + emoji + emoji + emoji + emoji + emoji + emoji + emoji + emoji + emoji + emoji;
  console.log('a text of ' + text.length / 2 + ' emoji');
  attempt('as a customer user id', function () {
    appsflyer.setCustomerUserId(text, function (result) {
      console.log('customer user id set: code ' + result.code);
    });
  });
  attempt('to sim.store.verify', function () {
    console.log('signed: ' + sim.store.verify(text));
  });
  lengths();
}

function lengths() {
  [2, 1e300, Infinity, 100000, NaN, -1, 2.5, '2'].forEach(function (length) {
    var answered = new Proxy(['a', 'b'], {
      get: function (target, key) { return key === 'length' ? length : target[key]; }
    });
    var shown = typeof length === 'string' ? '"' + length + '"' : String(length);
    attempt('a list whose length says ' + shown, function () {
      appsflyer.logEvent({eventName: 'list', eventValues: {list: answered}});
    });
  });
  sim.appsflyer.whenEventLog(function (log) {
    console.log('the service sees the list ' + JSON.stringify(log.eventValues.list));
    sim.appsflyer.completeEventLog();
  });
}
