console.log('this script never runs');
var = 1;
