// SPDX-License-Identifier: MIT
// For Orvel's tests only: what a user does with the mouse (focusing a window, pointing and
// clicking), what a user sees of the notice, and where the shell has put each window, over
// D-Bus. The form of GNOME Shell 43 and 44.
'use strict';

const { Clutter, Gio, GLib } = imports.gi;
const Main = imports.ui.main;

const IFACE = `<node>
  <interface name="org.orvel.ShellTest">
    <method name="Focus">
      <arg type="u" name="pid" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="b" name="found" direction="out"/>
    </method>
    <method name="Notice">
      <arg type="b" name="visible" direction="out"/>
      <arg type="s" name="text" direction="out"/>
      <arg type="ai" name="geometry" direction="out"/>
      <arg type="ai" name="work_area" direction="out"/>
      <arg type="u" name="opacity" direction="out"/>
      <arg type="s" name="style" direction="out"/>
      <arg type="b" name="reactive" direction="out"/>
      <arg type="b" name="topmost" direction="out"/>
    </method>
    <method name="Windows">
      <arg type="s" name="json" direction="out"/>
    </method>
    <method name="Pointer">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
      <arg type="i" name="button" direction="in"/>
    </method>
  </interface>
</node>`;

class OrvelTest {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._exported.export(Gio.DBus.session, '/org/orvel/ShellTest');
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.orvel.ShellTest',
            Gio.BusNameOwnerFlags.NONE, null, null);
        Main.overview.hide();
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._exported.unexport();
    }

    // By pid, or by title for an Xwayland window without _NET_WM_PID.
    Focus(pid, title) {
        Main.overview.hide();
        for (const actor of global.get_window_actors()) {
            const window = actor.meta_window;
            if (window.get_pid() === pid || (window.get_pid() <= 0 && window.get_title() === title)) {
                window.activate(global.get_current_time());
                return global.display.focus_window === window;
            }
        }
        return false;
    }

    // Every window with its pid, title, type (Meta.WindowType) and frame rectangle.
    Windows() {
        return JSON.stringify(global.get_window_actors().map(actor => {
            const w = actor.meta_window;
            const r = w.get_frame_rect();
            return { pid: w.get_pid(), title: w.get_title() || '', type: w.get_window_type(),
                x: r.x, y: r.y, width: r.width, height: r.height };
        }));
    }

    // The pointer to (x, y); then button 1 pressed, 2 released, 0 neither.
    Pointer(x, y, button) {
        if (!this._pointer) {
            const seat = Clutter.get_default_backend().get_default_seat();
            this._pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        }
        const now = GLib.get_monotonic_time();
        this._pointer.notify_absolute_motion(now, x, y);
        if (button !== 0) {
            this._pointer.notify_button(now, Clutter.BUTTON_PRIMARY,
                button === 1 ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
        }
    }

    Notice() {
        const group = Main.layoutManager.uiGroup;
        const notice = group.get_children().find(a => a.get_name() === 'orvel-notice');
        const a = Main.layoutManager.getWorkAreaForMonitor(Main.layoutManager.primaryIndex);
        const area = [a.x, a.y, a.width, a.height];
        if (!notice)
            return [false, '', [], area, 0, '', false, false];
        const [x, y] = notice.get_transformed_position();
        const [w, h] = notice.get_transformed_size();
        const children = group.get_children();
        return [notice.visible, notice.text, [x, y, w, h].map(Math.round), area, notice.opacity,
            notice.get_style() || '', notice.reactive, children[children.length - 1] === notice];
    }
}

function init() {
    return new OrvelTest();
}
