/*
 * Times passes with pairs of GPU timestamps or, in synchronous mode, with glFinish and the wall
 * clock. BeginFrame opens a frame, then Begin and End enclose each pass. Timestamp spans wait in a
 * ring of three lists until BeginFrame comes round to them, reads them and recycles their queries.
 */
#include "platform/render/desktop/GpuPassTimer.h"

namespace tv {

GpuPassTimer::~GpuPassTimer() {
    if (!all_.empty()) glDeleteQueries(static_cast<GLsizei>(all_.size()), all_.data());
}

GLuint GpuPassTimer::Take() {
    if (free_.empty()) {
        GLuint q = 0;
        glGenQueries(1, &q);
        // all_ keeps each created name for the destructor, while free_ holds only idle ones.
        all_.push_back(q);
        return q;
    }
    const GLuint q = free_.back();
    free_.pop_back();
    return q;
}

void GpuPassTimer::BeginFrame() {
    if (wallUsed_) {
        results_ = wallSum_;
        wallSum_.fill(0.0);
        wallUsed_ = false;
    }
    // Spans recorded in slot 1 are read when the index returns to 1, three calls later.
    current_ = (current_ + 1) % frames_.size();
    auto& old = frames_[current_];
    if (!old.empty()) {
        std::array<double, PassCount> sum{0.0, 0.0, 0.0, 0.0};
        std::array<bool, PassCount> seen{};
        for (const Span& s : old) {
            if (!s.begin || !s.end) continue;
            GLuint64 t0 = 0, t1 = 0;
            glGetQueryObjectui64v(s.begin, GL_QUERY_RESULT, &t0);
            glGetQueryObjectui64v(s.end, GL_QUERY_RESULT, &t1);
            // Nanoseconds become milliseconds: 2500000 gives 2.5. The comparison prevents unsigned
            // wrap-around, and repeated spans of a pass add up.
            sum[s.pass] += t1 > t0 ? static_cast<double>(t1 - t0) * 1e-6 : 0.0;
            seen[s.pass] = true;
            free_.push_back(s.begin);
            free_.push_back(s.end);
        }
        for (int p = 0; p < PassCount; ++p) results_[p] = seen[p] ? sum[p] : 0.0;
        old.clear();
    }
    open_.fill(0);
}

void GpuPassTimer::Begin(Pass pass) {
    if (synchronous) {
        glFinish();
        wallStart_[pass] = std::chrono::steady_clock::now();
        wallUsed_ = true;
        return;
    }
    const GLuint q = Take();
    glQueryCounter(q, GL_TIMESTAMP);
    open_[pass] = q;
}

void GpuPassTimer::End(Pass pass) {
    if (synchronous) {
        glFinish();
        wallSum_[pass] +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart_[pass]).count();
        return;
    }
    // An End without a matching Begin is ignored.
    if (!open_[pass]) return;
    const GLuint q = Take();
    glQueryCounter(q, GL_TIMESTAMP);
    frames_[current_].push_back({pass, open_[pass], q});
    open_[pass] = 0;
}

} // namespace tv
