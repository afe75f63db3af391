/*
 * Builds a linked GL program from a vertex and a fragment shader file. Load reads both files,
 * compiles both stages and links them, and hands out an object only when every step succeeded.
 * Afterwards uniform locations are looked up by name through a cache in the program, so a repeated
 * Set costs a map lookup instead of a driver query.
 */
#include "platform/render/desktop/GlProgram.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/AssetLocator.h"
#include "platform/core/Log.h"

namespace tv {

namespace {

bool ReadFile(const std::string& relative, std::string& out, std::string& where) {
    // The path is stored before the file is opened, so the caller can name it in the log when
    // reading fails.
    const auto path = AssetLocator::Find(relative);
    where = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

GLuint Compile(GLenum stage, const std::string& body, const std::string& defines, const std::string& where) {
    // Desktop GL 3.3 takes the ES 3.00 bodies as they are, precision statements included.
    const std::string source = "#version 330 core\n" + defines + "#line 1\n" + body;
    const GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte keeps the text terminated when the driver reports an empty log.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::error("shader " + where + " does not compile: " + std::string(log.data()));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

std::unique_ptr<GlProgram> GlProgram::Load(std::string_view name) { return Load(name, std::string()); }

std::unique_ptr<GlProgram> GlProgram::Load(std::string_view name, const std::string& defines) {
    std::string vs, fs, vsWhere, fsWhere;
    const std::string base = "shaders/" + std::string(name);
    if (!ReadFile(base + ".vert.glsl", vs, vsWhere)) {
        Log::error("shader file " + vsWhere + " cannot be read");
        return nullptr;
    }
    if (!ReadFile(base + ".frag.glsl", fs, fsWhere)) {
        Log::error("shader file " + fsWhere + " cannot be read");
        return nullptr;
    }
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, vsWhere);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, fsWhere);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return nullptr;
    }
    // From here the destructor deletes the program, also on the early return after a failed link.
    std::unique_ptr<GlProgram> p(new GlProgram());
    p->name_ = std::string(name);
    p->program_ = glCreateProgram();
    glAttachShader(p->program_, v);
    glAttachShader(p->program_, f);
    glLinkProgram(p->program_);
    // GL keeps attached shaders alive until the program goes, so the names can be given up now.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p->program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p->program_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p->program_, len, nullptr, log.data());
        Log::error("shader program '" + p->name_ + "' does not link: " + std::string(log.data()));
        return nullptr;
    }
    return p;
}

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

GLint GlProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(program_, uniform);
    // A -1 is cached too; GL ignores uniform writes to it. The Set overloads write to the program
    // in use, so Use() must come first.
    locations_.emplace(uniform, loc);
    return loc;
}

} // namespace tv
