/*
 * Reads one skin's layout from JSON text into id-keyed maps of knob circles and rectangles, and
 * looks entries up without changing the maps. loadSkinLayout picks the entry named by the skin,
 * fills the knob map itself and hands the comps and images objects to parseRectMap. Lookups return
 * a zero value for any id the entry lacked.
 */
#include "SkinLayout.h"

juce::Rectangle<float> SkinLayout::findCompBounds (const juce::String& id) const
{
    // find rather than operator[], so looking up an unknown id leaves the map as it is.
    const auto found = comps.find (id);
    return found != comps.end() ? found->second : juce::Rectangle<float> {};
}

KnobGeometry SkinLayout::findKnobGeometry (const juce::String& id) const
{
    const auto found = knobs.find (id);
    return found != knobs.end() ? found->second : KnobGeometry {};
}

void parseRectMap (const juce::var& object, std::map<juce::String, juce::Rectangle<float>>& rects)
{
    auto* properties = object.getDynamicObject();
    if (properties == nullptr)
        return;

    for (const auto& property : properties->getProperties())
    {
        const auto& value = property.value;
        // operator[] replaces an earlier rectangle of the same name; a missing x, y, w or h reads
        // as 0.
        rects[property.name.toString()] = { static_cast<float> (value.getProperty ("x", 0)),
                                            static_cast<float> (value.getProperty ("y", 0)),
                                            static_cast<float> (value.getProperty ("w", 0)),
                                            static_cast<float> (value.getProperty ("h", 0)) };
    }
}

void loadSkinLayout (SkinLayout& layout, const void* data, int size, const juce::String& skinName)
{
    // An empty name can name no entry (and would make an invalid identifier).
    if (data == nullptr || size <= 0 || skinName.isEmpty())
        return;

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data), size);
    const auto root = juce::JSON::parse (text);
    // Invalid JSON or an absent entry gives a void var whose properties read as their defaults, so
    // nothing below adds anything. Entries already in layout are kept, and same ids are
    // overwritten.
    const auto entry = root.getProperty (juce::Identifier (skinName), {});

    if (auto* knobs = entry.getProperty ("knobs", {}).getDynamicObject())
    {
        for (const auto& property : knobs->getProperties())
        {
            const auto& value = property.value;
            const auto centre = value.getProperty ("center", {});
            // A centre that is not an array of two numbers reads as 0.
            const auto coordinate = [&centre] (int index) {
                // For example [120, 340] gives (120, 340) and [120] gives (120, 0).
                return centre.isArray() && centre.size() > index ? static_cast<float> (centre[index]) : 0.0f;
            };
            layout.knobs[property.name.toString()] = { coordinate (0),
                                                       coordinate (1),
                                                       static_cast<float> (value.getProperty ("r", 0)) };
        }
    }

    parseRectMap (entry.getProperty ("comps", {}), layout.comps);
    parseRectMap (entry.getProperty ("images", {}), layout.images);
}
