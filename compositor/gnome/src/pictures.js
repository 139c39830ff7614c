// The overlay's pictures as the bridge carries them, checked before anything is made of them.
const PICTURES_MAX_FRAMES = 32;
const PICTURE_MAX_SIDE = 1024;
const PICTURE_MAX_ROW_PADDING = 64;

function checkedPictures(scale, period, frames) {
    requireInRange('scale', scale, 0.5, 8);
    if (!Number.isFinite(period) || (period !== 0 && (period < 1 / 240 || period > 10)))
        refuse('InvalidArgument', 'period must be 0 or a number from 1/240 to 10');
    if (frames.length < 1 || frames.length > PICTURES_MAX_FRAMES)
        refuse('InvalidArgument', `frames must hold 1 to ${PICTURES_MAX_FRAMES} pictures`);
    if (period === 0 && frames.length !== 1)
        refuse('InvalidArgument', 'a still picture (period 0) has exactly one frame');
    const [width, height] = frames[0];
    return frames.map(([frameWidth, frameHeight, stride, pixels], index) => {
        if (frameWidth !== width || frameHeight !== height)
            refuse('InvalidArgument', `frame ${index} differs in size from the first`);
        requireInRange(`frame ${index} width`, frameWidth, 1, PICTURE_MAX_SIDE);
        requireInRange(`frame ${index} height`, frameHeight, 1, PICTURE_MAX_SIDE);
        requireInRange(`frame ${index} stride`, stride,
            4 * frameWidth, 4 * frameWidth + PICTURE_MAX_ROW_PADDING);
        if (pixels.length !== stride * frameHeight)
            refuse('InvalidArgument', `frame ${index} must have exactly stride × height bytes`);
        return {width: frameWidth, height: frameHeight, stride, pixels};
    });
}
