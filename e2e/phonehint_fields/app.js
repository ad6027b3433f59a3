// The sign-up screen asks for a phone number. The app marks the screen's text fields for the
// system's telephone-number AutoFill (secure and hidden fields stay as they are; a field in a
// hidden panel is marked), asks whether the hint pop-up exists, and requests it anyway.
var phonehint = host.require('phonehint');

sim.screen.show({children: [
  {type: 'textField', id: 'phone', placeholder: 'Phone number', keyboard: 'phonePad'},
  {type: 'textField', id: 'password', placeholder: 'Password', secure: true},
  {type: 'textField', id: 'nickname', placeholder: 'Nickname', hidden: true},
  {id: 'morePanel', hidden: true, children: [
    {type: 'view', children: [{type: 'textField', id: 'backupPhone', placeholder: 'Backup phone'}]}
  ]}
]});

function showFields(when) {
  console.log(when + ':');
  sim.screen.fields().forEach(function (field) {
    console.log('  ' + field.id + ': "' + field.contentType + '"' + (field.secure ? ' (secure)' : '') +
                (field.hidden ? ' (hidden)' : ''));
  });
}

showFields('the fields before marking');
phonehint.markTelephoneField();
// The marking runs on the main queue, before this timer.
setTimeout(function () {
  showFields('the fields after marking');
  console.log('hint pop-up supported: ' + phonehint.isPhoneHintSupported());
  phonehint.requestPhoneHint(function (result) {
    console.log('hint: code ' + result.code + ', phone number "' + result.phoneNumber + '"');
    console.log(result.message);
  });
}, 0);
