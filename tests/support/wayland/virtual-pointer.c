// SPDX-License-Identifier: GPL-3.0-or-later
// A pointer for a wlroots compositor that has no input device (a headless sway): clients only get
// a wl_pointer once the seat has one. Reads commands from standard input, one a line, and answers
// each with "ok" once the compositor has processed it:
//   move X Y          the pointer to X,Y of the WIDTH x HEIGHT layout given on the command line
//   press BUTTON      BUTTON is 1 (left), 2 (middle) or 3 (right)
//   release BUTTON
//   click BUTTON      press and release
//   scroll STEPS      the vertical wheel, positive downwards
// The seat also gets a keyboard that stays, idle, for as long as this runs: a seat whose first
// keyboard comes with the first key typed (wtype's) has that key pressed before a client such as
// XWayland has a wl_keyboard for it, which then sees only the release.
// Usage: sorvanel-virtual-pointer WIDTH HEIGHT (WAYLAND_DISPLAY names the compositor)
#define _GNU_SOURCE
#include "virtual-keyboard-client.h"
#include "virtual-pointer-client.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static struct zwlr_virtual_pointer_manager_v1* manager;
static struct zwp_virtual_keyboard_manager_v1* keyboards;
static struct wl_seat* seat;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        keyboards = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int button_code(int button) {
    switch (button) {
    case 1:
        return BTN_LEFT;
    case 2:
        return BTN_MIDDLE;
    case 3:
        return BTN_RIGHT;
    default:
        return -1;
    }
}

// The compositor's own default layout, by name: it compiles the keymap.
static const char keymap[] = "xkb_keymap {\n"
                             "  xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
                             "  xkb_types { include \"complete\" };\n"
                             "  xkb_compat { include \"complete\" };\n"
                             "  xkb_symbols { include \"pc+us+inet(evdev)\" };\n"
                             "};\n";

static struct zwp_virtual_keyboard_v1* idle_keyboard(void) {
    struct zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, keymap, sizeof keymap) != (ssize_t)sizeof keymap) {
        fprintf(stderr, "virtual-pointer: cannot write the keymap\n");
        exit(1);
    }
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, sizeof keymap);
    close(fd);
    return keyboard;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const uint32_t width = (uint32_t)atoi(argv[1]), height = (uint32_t)atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual-pointer: cannot connect to the compositor\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager || !keyboards) {
        fprintf(stderr, "virtual-pointer: the compositor offers no virtual pointers or keyboards\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    struct zwp_virtual_keyboard_v1* keyboard = idle_keyboard();
    wl_display_roundtrip(display);
    setvbuf(stdout, NULL, _IOLBF, 0);
    printf("ready\n");

    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        char verb[16];
        int a = 0, b = 0;
        const int count = sscanf(line, "%15s %d %d", verb, &a, &b);
        const int code = button_code(a);
        if (count == 3 && strcmp(verb, "move") == 0 && a >= 0 && b >= 0) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)a, (uint32_t)b, width,
                                                    height);
        } else if (count == 2 && code >= 0 && (strcmp(verb, "press") == 0 || strcmp(verb, "click") == 0)) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), (uint32_t)code,
                                           WL_POINTER_BUTTON_STATE_PRESSED);
            if (strcmp(verb, "click") == 0) {
                zwlr_virtual_pointer_v1_frame(pointer);
                zwlr_virtual_pointer_v1_button(pointer, now_ms(), (uint32_t)code,
                                               WL_POINTER_BUTTON_STATE_RELEASED);
            }
        } else if (count == 2 && code >= 0 && strcmp(verb, "release") == 0) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), (uint32_t)code,
                                           WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (count == 2 && strcmp(verb, "scroll") == 0) {
            zwlr_virtual_pointer_v1_axis_discrete(pointer, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                                  wl_fixed_from_int(a * 15), a);
        } else {
            printf("error: %s", line);
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "virtual-pointer: the compositor went away\n");
            return 1;
        }
        printf("ok\n");
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
