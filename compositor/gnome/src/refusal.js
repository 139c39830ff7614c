// A call Spotlark made that the bridge refuses: answered with the bridge's D-Bus error and
// otherwise ignored, so bad input never changes state or escapes into the Shell.
class BridgeRefusal extends Error {
    constructor(kind, message) {
        super(message);
        this.kind = kind;
    }
}

function refuse(kind, message) {
    throw new BridgeRefusal(kind, message);
}

function requireInRange(name, value, low, high) {
    if (!Number.isFinite(value) || value < low || value > high)
        refuse('InvalidArgument', `${name} must be a number from ${low} to ${high}`);
}
