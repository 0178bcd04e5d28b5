// SPDX-License-Identifier: MIT
// Orvel's helper in GNOME Shell (version 45 and later): tells the Orvel agent which window has
// the focus, draws Orvel's notices and places the configuration program's dialogs, which
// ordinary Wayland clients cannot place.
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import St from 'gi://St';

import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import { Extension } from 'resource:///org/gnome/shell/extensions/extension.js';

const SERVICE = 'org.orvel.Shell';
const PATH = '/org/orvel/Shell';
const STRIP_HEIGHT = 56;
// The gap the notice keeps from the corner of the work area, as osd keeps it elsewhere.
const CORNER_MARGIN = 10;
const TEXT_MARGIN = 30;
// The configuration program's Wayland app id (its desktop file's name).
const CONFIG_APP_ID = 'orvel-config';

const IFACE = `<node>
  <interface name="org.orvel.Shell">
    <method name="ListWindows">
      <arg type="s" name="windows" direction="out"/>
    </method>
    <method name="GetFocus">
      <arg type="u" name="pid" direction="out"/>
      <arg type="s" name="app_id" direction="out"/>
      <arg type="s" name="title" direction="out"/>
    </method>
    <signal name="FocusChanged">
      <arg type="u" name="pid"/>
      <arg type="s" name="app_id"/>
      <arg type="s" name="title"/>
    </signal>
    <method name="ShowNotice">
      <arg type="s" name="text" direction="in"/>
      <arg type="s" name="text_color" direction="in"/>
      <arg type="s" name="back_color" direction="in"/>
      <arg type="d" name="opacity" direction="in"/>
      <arg type="i" name="font_px" direction="in"/>
    </method>
    <method name="HideNotice"/>
    <property name="Version" type="u" access="read"/>
  </interface>
</node>`;

function colour(text, fallback) {
    return /^#[0-9a-fA-F]{6}$/.test(text) ? text : fallback;
}

function clamp(value, low, high) {
    return Math.max(low, Math.min(value, high));
}

// A dialog of the configuration program opens centred over the window it belongs to, inside
// the work area, as the shell places the dialogs it knows as such: Qt cannot mark a Wayland
// window as a dialog to this shell, which would place it as an unrelated window, at the top left.
function placeOverParent(window) {
    // A window the shell knows as a dialog it has placed itself (GNOME 48 centres Qt 6.8's).
    const parent = window.get_transient_for();
    if (!parent || window.get_wm_class() !== CONFIG_APP_ID ||
        window.get_client_type() !== Meta.WindowClientType.WAYLAND ||
        window.get_window_type() !== Meta.WindowType.NORMAL)
        return;
    const over = parent.get_frame_rect();
    const own = window.get_frame_rect();
    const area = parent.get_work_area_current_monitor();
    const x = clamp(over.x + Math.round((over.width - own.width) / 2), area.x,
        Math.max(area.x, area.x + area.width - own.width));
    const y = clamp(over.y + Math.round((over.height - own.height) / 2), area.y,
        Math.max(area.y, area.y + area.height - own.height));
    window.move_frame(false, x, y);
}

class OrvelShell {
    constructor() {
        this._notice = null;
    }

    enable() {
        this._notice = null;
        this._exported = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._exported.export(Gio.DBus.session, PATH);
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, SERVICE,
            Gio.BusNameOwnerFlags.NONE, null, null);
        this._focusId = global.display.connect('notify::focus-window', () => this._focusChanged());
        this._titleId = 0;
        this._focusChanged();
        // A Wayland window has its app id, parent and size only once its first frame is drawn.
        this._firstFrames = new Map();
        this._createdId = global.display.connect('window-created', (display, window) =>
            this._awaitFirstFrame(window));
    }

    disable() {
        global.display.disconnect(this._focusId);
        global.display.disconnect(this._createdId);
        for (const [actor, ids] of this._firstFrames)
            ids.forEach(id => actor.disconnect(id));
        this._firstFrames.clear();
        this._watchTitle(null);
        this.HideNotice();
        Gio.bus_unown_name(this._name);
        this._exported.unexport();
        this._exported = null;
    }

    get Version() {
        return 1;
    }

    // Every window of the session, for the link chooser: a JSON array of {pid, app_id, title}.
    ListWindows() {
        const windows = global.get_window_actors()
            .map(actor => actor.get_meta_window())
            .filter(window => window && !window.is_skip_taskbar());
        return JSON.stringify(windows.map(window => ({
            pid: Math.max(0, window.get_pid()),
            app_id: window.get_wm_class() || '',
            title: window.get_title() || '',
        })));
    }

    GetFocus() {
        const window = global.display.focus_window;
        if (!window)
            return [0, '', ''];
        const pid = window.get_pid();
        return [pid > 0 ? pid : 0, window.get_wm_class() || '', window.get_title() || ''];
    }

    ShowNotice(text, textColour, backColour, opacity, fontPx) {
        if (!this._notice) {
            this._notice = new St.Label({ name: 'orvel-notice', reactive: false, can_focus: false, track_hover: false,
                y_align: Clutter.ActorAlign.CENTER });
            Main.layoutManager.uiGroup.add_child(this._notice);
        }
        const size = Math.max(6, Math.min(200, fontPx | 0));
        this._notice.set_style(`color: ${colour(textColour, '#ffffff')};` +
            `background-color: ${colour(backColour, '#000000')};` +
            `font-size: ${size}px; padding: 0 ${TEXT_MARGIN}px;` +
            `min-height: ${STRIP_HEIGHT}px;`);
        this._notice.text = text;
        this._notice.opacity = Math.round(255 * Math.max(0, Math.min(1, opacity)));
        this._notice.clutter_text.y_align = Clutter.ActorAlign.CENTER;
        // Above every window and panel, at the bottom right of the primary work area.
        Main.layoutManager.uiGroup.set_child_above_sibling(this._notice, null);
        const area = Main.layoutManager.getWorkAreaForMonitor(Main.layoutManager.primaryIndex);
        const [, width] = this._notice.get_preferred_width(-1);
        this._notice.set_size(width, STRIP_HEIGHT);
        this._notice.set_position(area.x + area.width - width - CORNER_MARGIN,
            area.y + area.height - STRIP_HEIGHT - CORNER_MARGIN);
        this._notice.show();
    }

    HideNotice() {
        if (!this._notice)
            return;
        this._notice.destroy();
        this._notice = null;
    }

    _awaitFirstFrame(window) {
        const actor = window.get_compositor_private();
        if (!actor)
            return;
        const done = () => {
            this._firstFrames.get(actor).forEach(id => actor.disconnect(id));
            this._firstFrames.delete(actor);
        };
        this._firstFrames.set(actor, [
            actor.connect('first-frame', () => {
                done();
                placeOverParent(window);
            }),
            actor.connect('destroy', done),
        ]);
    }

    _watchTitle(window) {
        if (this._titleWindow && this._titleId)
            this._titleWindow.disconnect(this._titleId);
        this._titleWindow = window;
        this._titleId = window ? window.connect('notify::title', () => this._emitFocus()) : 0;
    }

    _focusChanged() {
        this._watchTitle(global.display.focus_window);
        this._emitFocus();
    }

    _emitFocus() {
        if (!this._exported)
            return;
        this._exported.emit_signal('FocusChanged', new GLib.Variant('(uss)', this.GetFocus()));
    }
}

export default class OrvelExtension extends Extension {
    enable() {
        this._shell = new OrvelShell();
        this._shell.enable();
    }

    disable() {
        this._shell.disable();
        this._shell = null;
    }
}
