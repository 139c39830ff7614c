/* Moves KWin's pointer and presses keys through org_kde_kwin_fake_input, for the tests and the
 * benchmark. Reads one command a line from standard input and answers "ok" (or "error: ...")
 * on standard output once KWin has received it:
 *
 *   abs X Y              moves the pointer to (X, Y), global logical coordinates
 *   rel DX DY            moves it by (DX, DY)
 *   key CODE 1|0         presses or releases the key with the Linux key code CODE
 *   button CODE 1|0      presses or releases the pointer button with the Linux code CODE
 *   sweep HZ SECONDS DX [RUN]
 *                        moves by (DX, 0) HZ times a second for SECONDS, the sign alternating
 *                        after every RUN moves (by default 1)
 *
 * The connection stays open until standard input ends, so KWin keeps the fake pointer device
 * (it hides the cursor while no pointer device exists). */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *fake_input;
static uint32_t fake_input_version;

static void global_added(void *data, struct wl_registry *registry, uint32_t name,
                         const char *interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        fake_input_version = version < 4 ? version : 4;
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface,
                                      fake_input_version);
    }
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void sleep_until(double when)
{
    struct timespec t = {(time_t)when, (long)((when - (time_t)when) * 1e9)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL);
}

static int sweep(struct wl_display *display, double hz, double seconds, double dx, long run)
{
    const double start = now();
    const long count = (long)(hz * seconds);
    for (long i = 0; i < count; ++i) {
        sleep_until(start + i / hz);
        org_kde_kwin_fake_input_pointer_motion(fake_input,
                                               wl_fixed_from_double(i / run % 2 ? -dx : dx),
                                               wl_fixed_from_double(0));
        if (wl_display_flush(display) < 0)
            return -1;
    }
    return 0;
}

static int run(struct wl_display *display, const char *line)
{
    double a, b, c;
    long run_length = 1;
    int code, pressed;
    if (sscanf(line, "abs %lf %lf", &a, &b) == 2) {
        org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(a),
                                                        wl_fixed_from_double(b));
    } else if (sscanf(line, "rel %lf %lf", &a, &b) == 2) {
        org_kde_kwin_fake_input_pointer_motion(fake_input, wl_fixed_from_double(a),
                                               wl_fixed_from_double(b));
    } else if (sscanf(line, "key %d %d", &code, &pressed) == 2) {
        if (fake_input_version < 4) {
            puts("error: this KWin's fake input has no keyboard");
            return 0;
        }
        org_kde_kwin_fake_input_keyboard_key(fake_input, code, pressed ? 1 : 0);
    } else if (sscanf(line, "button %d %d", &code, &pressed) == 2) {
        org_kde_kwin_fake_input_button(fake_input, code, pressed ? WL_POINTER_BUTTON_STATE_PRESSED
                                                                 : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (sscanf(line, "sweep %lf %lf %lf %ld", &a, &b, &c, &run_length) >= 3 &&
               run_length > 0) {
        if (sweep(display, a, b, c, run_length) < 0)
            return -1;
    } else {
        printf("error: unknown command: %s", line);
        return 0;
    }
    if (wl_display_roundtrip(display) < 0)
        return -1;
    puts("ok");
    return 0;
}

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "spotlark-fake-input: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "spotlark-fake-input: the compositor does not offer "
                        "org_kde_kwin_fake_input to this program\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "spotlark-fake-input", "Spotlark's tests");
    if (wl_display_roundtrip(display) < 0)
        return 1;
    setvbuf(stdout, NULL, _IOLBF, 0);
    puts("ready");
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        if (run(display, line) < 0) {
            fprintf(stderr, "spotlark-fake-input: the connection to the compositor broke\n");
            return 1;
        }
    }
    wl_display_disconnect(display);
    return 0;
}
