/*
 * Makes a camera the toolkit can open without a video device by registering two GStreamer element
 * types derived from installed elements. UseGStreamerTestCamera starts GStreamer, then registers
 * both types only once per process. The first is a camera source derived from wrappercamerabinsrc
 * that gains an integer "camera-device" property. The second is a live videotestsrc with a
 * replaced "src" pad template and a set_caps hook that refuses 15 fps. The environment variables
 * are then pointed at the two element names on every successful call.
 */
#include "gstreamercamera.h"

#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>

#include <cstdlib>

namespace videotest {
namespace {

// Element names, as written to the environment variables below; the type names passed at
// registration are separate.
constexpr const char* kCameraSource = "zuvotestcamerasrc";
constexpr const char* kVideoSource = "zuvotestvideosrc";

// The frame rate the video source offers and cannot deliver.
constexpr int kRefusedRate = 15;

// The parent's set_caps, read from the class struct before it is replaced.
// RefuseTheRateItCannotDeliver passes every other rate on to it.
gboolean (*videoSetCaps)(GstBaseSrc*, GstCaps*) = nullptr;

// Any first caps structure whose framerate equals 15 as a fraction (15/1, and also 30/2) gets
// FALSE, which rejects those caps. Every other caps set goes to the parent's handler.
gboolean RefuseTheRateItCannotDeliver(GstBaseSrc* source, GstCaps* caps)
{
    const GstStructure* picture = gst_caps_get_structure(caps, 0);
    // If the structure has no framerate field, the && stops early, so caps without a rate reach
    // the parent.
    int numerator = 0, denominator = 1;
    if (picture && gst_structure_get_fraction(picture, "framerate", &numerator, &denominator) &&
        numerator == kRefusedRate * denominator)
        return FALSE;
    return videoSetCaps(source, caps);
}

void VideoSourceClassInit(gpointer klass, gpointer)
{
    // Three YUY2 structures. Only the 1280 x 720 one lists two rates, so that size is the only
    // place where the refused rate can be chosen.
    GstCaps* offered = gst_caps_from_string("video/x-raw,format=YUY2,width=640,height=480,framerate=30/1;"
                                            "video/x-raw,format=YUY2,width=1280,height=720,framerate={30/1,15/1};"
                                            "video/x-raw,format=YUY2,width=1920,height=1080,framerate=30/1");
    // Replaces the test picture source's own template of the same name.
    gst_element_class_add_pad_template(GST_ELEMENT_CLASS(klass),
                                       gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, offered));
    // The pad template keeps its own reference to the caps, so this reference can be dropped.
    gst_caps_unref(offered);
    GstBaseSrcClass* source = GST_BASE_SRC_CLASS(klass);
    // At class init the derived class struct still holds the parent's function pointer, so this
    // saves the parent's handler and not this one.
    videoSetCaps = source->set_caps;
    source->set_caps = RefuseTheRateItCannotDeliver;
}

void VideoSourceInit(GTypeInstance* instance, gpointer)
{
    // Pictures at the camera's pace, as a camera delivers them.
    g_object_set(instance, "is-live", TRUE, nullptr);
}

// The camera source's "camera-device" (0 primary, 1 secondary): the
// toolkit lists the two cameras for a source that has it.
enum { kCameraDeviceProperty = 1 };

// The value is kept as object data rather than in a field, because the derived type reuses the
// parent's instance size and has no room of its own.
void SetCameraDevice(GObject* object, guint id, const GValue* value, GParamSpec* spec)
{
    if (id == kCameraDeviceProperty)
        g_object_set_data(object, "camera-device", GINT_TO_POINTER(g_value_get_int(value)));
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
}

void GetCameraDevice(GObject* object, guint id, GValue* value, GParamSpec* spec)
{
    // Object data that was never set reads as a null pointer, which becomes 0, the primary camera.
    if (id == kCameraDeviceProperty)
        g_value_set_int(value, GPOINTER_TO_INT(g_object_get_data(object, "camera-device")));
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
}

void CameraSourceClassInit(gpointer klass, gpointer)
{
    GObjectClass* object = G_OBJECT_CLASS(klass);
    object->set_property = SetCameraDevice;
    object->get_property = GetCameraDevice;
    g_object_class_install_property(object, kCameraDeviceProperty,
                                    g_param_spec_int("camera-device", "Camera device", "0 primary, 1 secondary", 0, 1,
                                                     0, G_PARAM_READWRITE));
}

// A type derived from an installed element's, registered as an element.
bool RegisterDerived(const char* base, const char* name, const char* typeName, GClassInitFunc classInit,
                     GInstanceInitFunc instanceInit)
{
    // Finding the factory does not load its plugin. Loading the feature is what makes the
    // element's GType exist.
    GstElementFactory* factory = gst_element_factory_find(base);
    if (!factory)
        return false;
    auto* loaded = GST_ELEMENT_FACTORY(gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)));
    gst_object_unref(factory);
    if (!loaded)
        return false;
    const GType parent = gst_element_factory_get_element_type(loaded);
    gst_object_unref(loaded);
    GTypeQuery sizes;
    // A type of 0 means the query found no valid parent type, so its sizes cannot be used.
    g_type_query(parent, &sizes);
    if (sizes.type == 0)
        return false;
    GTypeInfo info{};
    // GTypeInfo holds its sizes as guint16, hence the casts. No extra class or instance fields are
    // added to the parent's sizes.
    info.class_size = guint16(sizes.class_size);
    info.class_init = classInit;
    info.instance_size = guint16(sizes.instance_size);
    info.instance_init = instanceInit;
    const GType type = g_type_register_static(parent, typeName, &info, GTypeFlags(0));
    // Registering with no plugin makes a static element. GST_RANK_NONE keeps autopluggers from
    // picking it, so it is only used where it is named.
    return type != 0 && gst_element_register(nullptr, name, GST_RANK_NONE, type);
}

} // namespace

bool UseGStreamerTestCamera()
{
    // Registering a type name twice fails in GObject, so the function-local static keeps init and
    // registration to the first call.
    static const bool registered = [] {
        gst_init(nullptr, nullptr);
        // Because of &&, the video source is not registered at all if the camera source fails.
        return RegisterDerived("wrappercamerabinsrc", kCameraSource, "ZuvoTestCameraSrc", CameraSourceClassInit,
                               nullptr) &&
               RegisterDerived("videotestsrc", kVideoSource, "ZuvoTestVideoSrc", VideoSourceClassInit,
                               VideoSourceInit);
    }();
    if (!registered)
        return false;
    // The final argument 1 overwrites any value already set in the environment.
    setenv("QT_GSTREAMER_CAMERABIN_SRC", kCameraSource, 1);
    setenv("QT_GSTREAMER_CAMERABIN_VIDEOSRC", kVideoSource, 1);
    return true;
}

} // namespace videotest
