// The default app's script. It greets from the device it runs on and names the modules its
// bundle configures; the run then ends by itself, as nothing more can happen.
var state = sim.os.state();
console.log('Lanthor default app on iOS ' + state.systemVersion + ' (' + state.idiom + ')');
var modules = host.modules();
console.log('modules: ' + (modules.length ? modules.join(', ') : 'none configured'));
