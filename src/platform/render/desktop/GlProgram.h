#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/MathTypes.h"

namespace tv {

/// A linked GLSL program from assets/shaders/<name>.vert.glsl and <name>.frag.glsl. The
/// files hold GLSL ES 3.00 bodies; the version line for desktop GL 3.3 is added here.
class GlProgram {
public:
    /// Compiles and links; null, with the file and the compiler's message in the log, on failure.
    static std::unique_ptr<GlProgram> Load(std::string_view name);
    /// The same with `defines` ("#define NAME value" lines) put in front of both bodies,
    /// for programs built in several feature sets from one pair of files.
    static std::unique_ptr<GlProgram> Load(std::string_view name, const std::string& defines);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    /// Uniform location, cached; -1 for names the compiler removed.
    GLint Location(const char* uniform);

    void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
    void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
    void Set(const char* uniform, const Vector2& v) { glUniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, const Vector3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, const Vector4& v) { glUniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
    void Set(const char* uniform, const Color& c) { glUniform4f(Location(uniform), c.r, c.g, c.b, c.a); }
    void Set(const char* uniform, const glm::mat3& m) { glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, &m[0][0]); }
    void Set(const char* uniform, const Matrix4& m) { glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, &m[0][0]); }

private:
    GlProgram() = default;
    GLuint program_ = 0;
    std::string name_;
    std::unordered_map<std::string, GLint> locations_;
};

} // namespace tv
