"""Tells the programs of a lab desktop where its accessibility bus is, as the bus launcher
of a real desktop does: owns org.a11y.Bus on the session bus, answers GetAddress with the
address given, and reports accessibility as enabled. Prints "ready" once the name is owned;
runs until ended.

  python3 a11y_bus_name.py <accessibility bus address>

(A program finds the bus this way before it asks the display or the environment, and only
this way does it turn its accessibility on after its window exists.)"""

import sys

from gi.repository import Gio, GLib

INTERFACES = """<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" name="address" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>"""


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: a11y_bus_name.py <accessibility bus address>")
    address = sys.argv[1]
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACES)

    def call(connection, sender, path, interface, method, parameters, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get_property(connection, sender, path, interface, name):
        return GLib.Variant("b", True)

    def set_property(connection, sender, path, interface, name, value):
        return True  # stays enabled

    def acquired(connection, name):
        print("ready", flush=True)

    def lost(connection, name):
        sys.stderr.write("org.a11y.Bus is taken on this session bus\n")
        loop.quit()

    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for interface in node.interfaces:
        connection.register_object("/org/a11y/bus", interface, call, get_property, set_property)
    Gio.bus_own_name_on_connection(connection, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE,
                                   acquired, lost)
    loop.run()
    sys.exit(1)


if __name__ == "__main__":
    main()
