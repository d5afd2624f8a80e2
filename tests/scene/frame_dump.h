/*
 * Turns a frame description into line-oriented text that can be compared against a reviewed file.
 * dump empties the shared buffer and writes the header fields as named lines. It then writes each
 * list as a heading that carries the record count, followed by one indented line per record. The
 * put overloads format each kind of value, line joins a name with space-separated values, and list
 * runs a per-record lambda that calls line with an empty name. Everything accumulates in text_, so
 * one dumper can be reused across frames, and each dump replaces the previous result.
 */
#pragma once

#include <cstdio>
#include <string>

#include "scene/frame_description.h"

namespace vb::test {

// A frame description as reviewable text: the header, then each list with one record a line.
// Floats keep six significant digits, so that the last bits of the maths library's sines do
// not show.
class FrameDumper {
 public:
  std::string dump(const FrameDescription& frame) {
    // Without this reset a reused dumper would prepend every earlier frame's text to the next
    // dump.
    text_.clear();
    line("time", frame.time);
    line("map_number", frame.map_number);
    line("camera_position", frame.camera_position);
    line("camera_angles", frame.camera_yaw, frame.camera_pitch, frame.camera_roll);
    line("field_of_view", frame.field_of_view);
    // The cast sends view_mode through the integral put overload, so it prints as a plain number.
    line("view_mode", static_cast<unsigned>(frame.view_mode));
    line("blend_colour", frame.blend_colour[0], frame.blend_colour[1], frame.blend_colour[2], frame.blend_colour[3]);
    line("colour_scale", frame.colour_scale[0], frame.colour_scale[1], frame.colour_scale[2]);
    list("level_models", frame.level_models, [&](const LevelModelEntry& m) { line("", m.file.text(), m.flag); });
    list("models", frame.models, [&](const ModelInstance& m) {
      line("", m.model_file.text(), m.position, m.yaw, m.pitch, m.frames.a, m.frames.b, m.frames.mix,
           m.always_visible, m.view_model, m.uniform_light, m.wound_level, m.burning);
    });
    list("object_offsets", frame.object_offsets,
         [&](const MapObjectOffset& o) { line("", o.map_box, o.displacement); });
    list("level_marks", frame.level_marks, [&](std::uint32_t mark) { line("", mark); });
    list("sprites", frame.sprites, [&](const SpriteInstance& s) {
      line("", static_cast<unsigned>(s.kind), s.sprite, s.position, s.axis, s.scale, s.alpha);
    });
    list("decals", frame.decals, [&](const Decal& d) {
      line("", d.position, d.size, d.yaw, d.pitch, d.moving_box, d.decal_type, d.side);
    });
    list("surface_marks", frame.surface_marks,
         [&](const SurfaceMark& m) { line("", m.position, m.map_box, m.polygon, m.age); });
    list("particles", frame.particles,
         [&](const ParticleSprite& p) { line("", p.position, p.half_size, p.brightness); });
    list("dynamic_lights", frame.dynamic_lights,
         [&](const DynamicLight& l) { line("", l.position, l.power, l.colour); });
    list("hidden_objects", frame.hidden_objects, [&](std::uint32_t word) { line("", word); });
    list("debug_points", frame.debug_points, [&](const DebugPoint& p) { line("", p.position); });
    list("debug_triangles", frame.debug_triangles, [&](const DebugTriangle& t) {
      line("", t.corners[0], t.corners[1], t.corners[2], t.colour[0], t.colour[1], t.colour[2]);
    });
    list("debug_lines", frame.debug_lines,
         [&](const DebugLine& l) { line("", l.from, l.to, l.colour[0], l.colour[1], l.colour[2]); });
    return text_;
  }

 private:
  void put(float v) {
    char buffer[32];
    // %.6g keeps six significant digits and drops trailing zeros: 3.14159265 prints as 3.14159,
    // 1024.0f prints as 1024, and 1e7 prints as 1e+07.
    std::snprintf(buffer, sizeof(buffer), "%.6g", static_cast<double>(v));
    text_ += buffer;
  }
  // A vector prints as "(x y z)", with each axis formatted by the float overload.
  void put(const Vec3& v) {
    text_ += '(';
    put(v[0]);
    text_ += ' ';
    put(v[1]);
    text_ += ' ';
    put(v[2]);
    text_ += ')';
  }
  void put(std::string_view s) { text_ += s; }
  template <class Int>
    requires std::is_integral_v<Int>
  void put(Int v) {
    // Every integral value, bool included, is widened to unsigned long long. true prints as 1, and
    // a negative value wraps, so -1 prints as 18446744073709551615.
    text_ += std::to_string(static_cast<unsigned long long>(v));
  }

  template <class... Values>
  void line(std::string_view name, const Values&... values) {
    // A named line starts "name:", while a record line starts with two spaces. With the separator
    // added below, line("time", 1.5f) gives "time: 1.5" and a record gives "   1.5".
    text_ += name.empty() ? "  " : std::string(name) + ":";
    ((text_ += ' ', put(values)), ...);
    text_ += '\n';
  }

  template <class List, class Put>
  void list(std::string_view name, const List& records, Put&& put_record) {
    // The count is written even when it is zero, so an empty list still shows as "name (0)" with
    // no records under it.
    text_ += std::string(name) + " (" + std::to_string(records.size()) + ")\n";
    for (const auto& record : records) put_record(record);
  }

  // This is the single output buffer shared by put, line and list, and dump returns a copy of it.
  std::string text_;
};

}  // namespace vb::test
