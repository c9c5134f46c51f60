// A stand-in notification daemon for the desktop tests: owns the
// freedesktop notification name on the session bus and prints one JSON line
// per Notify call ({"summary": ..., "body": ...}); "ready" once it owns it.
#include <gio/gio.h>
#include <stdio.h>

// GDBus checks incoming calls against this description before on_call runs, so argument types and
// method names there can be relied on. The Notify arguments must stay in step with the format
// string that unpacks them.
static const char introspection[] =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "</interface></node>";

// Starts at 1 because the notification protocol keeps 0 for "replaces nothing".
static guint next_id = 1;

static void print_json_text(const char* text) {
    putchar('"');
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c) {
        if (*c == '"' || *c == '\\')
            printf("\\%c", *c);
        else if (*c < 0x20)
            printf("\\u%04x", *c);
        else
            putchar(*c);
    }
    putchar('"');
}

static void on_call(GDBusConnection* connection, const gchar* sender, const gchar* path, const gchar* interface,
                    const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    (void)connection; (void)sender; (void)path; (void)interface; (void)data;
    if (g_strcmp0(method, "Notify") == 0) {
        const gchar *app, *icon, *summary, *body;
        guint replaces;
        // The ampersand borrows the strings from the parameters: they are valid only during this
        // call and must not be freed. The NULLs skip the actions, hints and timeout.
        g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, NULL, NULL, NULL);
        printf("{\"app\":");
        print_json_text(app);
        printf(",\"summary\":");
        print_json_text(summary);
        printf(",\"body\":");
        print_json_text(body);
        printf("}\n");
        // Output to a pipe is buffered in blocks, so without the flush a waiting reader would not
        // see the line yet.
        fflush(stdout);
        // Each call gets a new id, even one that asks to replace an earlier notification.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", next_id++));
    } else if (g_strcmp0(method, "GetCapabilities") == 0) {
        const gchar* capabilities[] = {"body", NULL};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else if (g_strcmp0(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "nrv-notify-listener", "norvalis", "1", "1.2"));
    } else {
        // Reached by CloseNotification, the one other declared method; NULL sends an empty reply.
        g_dbus_method_invocation_return_value(invocation, NULL);
    }
}

static void on_acquired(GDBusConnection* connection, const gchar* name, gpointer data) {
    (void)connection; (void)name; (void)data;
    printf("ready\n");
    fflush(stdout);
}

static void on_bus(GDBusConnection* connection, const gchar* name, gpointer data) {
    (void)name;
    // The two NULLs are the property getter and setter; the interface declares no properties.
    static const GDBusInterfaceVTable vtable = {on_call, NULL, NULL, {0}};
    GDBusNodeInfo* info = (GDBusNodeInfo*)data;
    g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", info->interfaces[0], &vtable,
                                      NULL, NULL, NULL);
}

// Also called when the name already has an owner, since no replacement is requested. Exiting with
// an error keeps a reader from waiting for a "ready" that would not come.
static void on_lost(GDBusConnection* connection, const gchar* name, gpointer data) {
    (void)connection; (void)data;
    fprintf(stderr, "nrv-notify-listener: cannot own %s\n", name);
    exit(1);
}

int main(void) {
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(introspection, NULL);
    // GLib calls on_bus before it requests the name, so the object is registered by the time
    // "ready" is printed.
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus,
                   on_acquired, on_lost, info, NULL);
    // Nothing quits this loop; the process runs until it is killed or on_lost exits.
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
