#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"

#include <stb_image_write.h>

#include <chrono>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraMath.h"
#include "platform/render/GlProgram.h"
#include "platform/render/SceneBatches.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/Shaders.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/ScreenArea.h"
#include "platform/window/Window.h"

namespace rollway {
namespace {

glm::vec3 rgb(const Colour& c) { return {c.r, c.g, c.b}; }

}  // namespace

std::uint32_t FramePixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = &rgb[std::size_t(((height - 1 - y) * width + x) * 3)];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

struct Renderer::Gpu {
    struct Mesh {
        MeshForm form;
        GLuint vbo = 0, ibo = 0;
        GLsizei indices = 0;
    };
    // A batch's vertex array (its mesh and its instance buffer, set up once) and the
    // instance buffer it streams into each frame, grown when a frame needs more.
    struct BatchArrays {
        GLuint vao = 0, instances = 0;
        GLsizeiptr capacity = 0;
        GLsizei indices = 0;
    };
    // A merged mesh's buffers and the vertex array reading them: position, normal and
    // colours from its vertices; each copy's matrices are set as constant attributes before
    // its draw.
    struct MergedArrays {
        GLuint vao = 0, vbo = 0, ibo = 0;
    };
    GLuint scene = 0, sky = 0, skyVao = 0;
    struct {
        GLint viewProjection, toLight, lightColour, ambient, eye, fogColour, fog;
    } su{};
    struct {
        GLint inverse, eye, sky, horizon;
    } ku{};
    std::vector<Mesh> meshes;
    std::vector<BatchArrays> arrays;   // by batch id
    std::vector<MergedArrays> mergedArrays;   // by merged mesh
    SceneBatches batches;
    std::unique_ptr<UiPainter> painter;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    // The 3D programs, compiled after the first frame is shown, or by the first frame
    // that draws a 3D scene if that comes first.
    void compilePrograms() {
        if (scene) return;
        scene = linkProgram(shaders::sceneVertex, shaders::sceneFragment, "scene");
        sky = linkProgram(shaders::skyVertex, shaders::skyFragment, "sky");
        su = {glGetUniformLocation(scene, "uViewProjection"), glGetUniformLocation(scene, "uToLight"),
              glGetUniformLocation(scene, "uLightColour"),    glGetUniformLocation(scene, "uAmbient"),
              glGetUniformLocation(scene, "uEye"),            glGetUniformLocation(scene, "uFogColour"),
              glGetUniformLocation(scene, "uFog")};
        ku = {glGetUniformLocation(sky, "uInverseViewProjection"), glGetUniformLocation(sky, "uEye"),
              glGetUniformLocation(sky, "uSkyColour"), glGetUniformLocation(sky, "uHorizonColour")};
        glGenVertexArrays(1, &skyVao);
    }

    Mesh& mesh(const MeshForm& form) {
        for (auto& m : meshes)
            if (m.form == form) return m;
        MeshData data = buildMesh(form);
        Mesh m;
        m.form = form;
        m.indices = GLsizei(data.indices.size());
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
        meshes.push_back(m);
        return meshes.back();
    }

    BatchArrays& arraysFor(const Batch& b) {
        if (arrays.size() <= b.id) arrays.resize(b.id + 1);
        BatchArrays& a = arrays[b.id];
        if (a.vao) return a;
        const Mesh& m = mesh(b.form);
        a.indices = m.indices;
        glGenBuffers(1, &a.instances);
        a.vao = instancedArray(m.vbo, m.ibo, a.instances);
        return a;
    }

    // The GPU copy of merged mesh `index`, made the first time a copy draws with it; the
    // gatherer's copy of the vertices goes then.
    MergedArrays& arraysFor(std::size_t index) {
        if (mergedArrays.size() <= index) mergedArrays.resize(index + 1);
        MergedArrays& a = mergedArrays[index];
        if (a.vao) return a;
        const MergedMesh& m = batches.mergedMeshes()[index];
        glGenBuffers(1, &a.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, a.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(MergedVertex)), m.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &a.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(), GL_STATIC_DRAW);
        glGenVertexArrays(1, &a.vao);
        glBindVertexArray(a.vao);
        glBindBuffer(GL_ARRAY_BUFFER, a.vbo);
        const GLsizei stride = sizeof(MergedVertex);
        const GLuint perVertex[4] = {0, 1, 9, 10};
        const std::size_t offsets[4] = {offsetof(MergedVertex, position), offsetof(MergedVertex, normal),
                                        offsetof(MergedVertex, colour), offsetof(MergedVertex, emissive)};
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(perVertex[i]);
            glVertexAttribPointer(perVertex[i], i < 2 ? 3 : 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[i]));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.ibo);
        glBindVertexArray(0);
        batches.releaseVertices(index);
        return a;
    }

    // A vertex array reading a mesh's vertices and indices and one instance per
    // InstanceData of `instances`; left unbound.
    static GLuint instancedArray(GLuint vertices, GLuint indices, GLuint instances) {
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        const GLsizei stride = sizeof(InstanceData);
        for (GLuint i = 0; i < 9; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribDivisor(2 + i, 1);
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(GLintptr(i * 4 * sizeof(float))));
        }
        glEnableVertexAttribArray(10);
        glVertexAttribDivisor(10, 1);
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InstanceData, emissive)));
        glBindVertexArray(0);
        return vao;
    }

    // The states a 3D frame draws in; drawScene sets the same.
    static void opaqueState() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // the meshes wind outward in a left-handed world
    }
    static void translucentState() {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    static void skyState() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    }
    static void plainState() {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }

    // Once, while no 3D scene is up yet (the splash, the menu): one draw of nothing (a
    // triangle of no area) with each 3D program in each state a game frame draws it in,
    // into the window's own framebuffer, which the next frame clears. A software driver
    // builds the machine code of a program for each state it is first drawn in, in that
    // draw; so the game's first frame finds them built. Costs a driver that compiles up
    // front next to nothing.
    bool warmed = false;
    void warmStates() {
        if (warmed || !scene) return;
        warmed = true;
        const MeshVertex corner[3] = {};
        const std::uint32_t order[3] = {0, 1, 2};
        const InstanceData one{};
        GLuint buffers[3] = {};
        glGenBuffers(3, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof corner, corner, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof order, order, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
        glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STATIC_DRAW);
        GLuint vao = instancedArray(buffers[0], buffers[1], buffers[2]);
        glBindVertexArray(vao);
        glUseProgram(scene);
        opaqueState();
        glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
        translucentState();
        glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
        skyState();
        glUseProgram(sky);
        glBindVertexArray(skyVao);
        // The sky's triangle covers the screen: one pixel of it is shaded.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_SCISSOR_TEST);
        plainState();
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(3, buffers);
    }

    // This frame's instances into a batch's buffer; the vertex array keeps pointing at it.
    template <class Arrays>
    static void upload(const std::vector<InstanceData>& instances, Arrays& a) {
        const GLsizeiptr bytes = GLsizeiptr(instances.size() * sizeof(InstanceData));
        glBindBuffer(GL_ARRAY_BUFFER, a.instances);
        if (bytes > a.capacity) {
            a.capacity = std::max<GLsizeiptr>({bytes, a.capacity * 2, 16 * GLsizeiptr(sizeof(InstanceData))});
            glBufferData(GL_ARRAY_BUFFER, a.capacity, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    }
};

Renderer::Renderer(Engine& engine, std::unique_ptr<Window> window)
    : engine_(engine), window_(std::move(window)), gpu_(std::make_unique<Gpu>()) {
    gpu_->painter = std::make_unique<UiPainter>(engine.config().assetDir / "sprites");
}

Renderer::~Renderer() {
    Gpu& g = *gpu_;
    g.painter.reset();
    for (auto& m : g.meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& a : g.arrays) {
        glDeleteVertexArrays(1, &a.vao);
        glDeleteBuffers(1, &a.instances);
    }
    for (auto& a : g.mergedArrays) {
        glDeleteVertexArrays(1, &a.vao);
        const GLuint buffers[2] = {a.vbo, a.ibo};
        glDeleteBuffers(2, buffers);
    }
    if (g.scene) {
        glDeleteVertexArrays(1, &g.skyVao);
        glDeleteProgram(g.scene);
        glDeleteProgram(g.sky);
    }
    gpu_.reset();
    window_.reset();  // the GL context goes last
}

void Renderer::captureNextFrame(std::string pngPath) {
    captureRequested_ = true;
    capturePath_ = std::move(pngPath);
    captureWritten_ = false;
}

void Renderer::endFrame() {
    stats_ = {};
    drawScene();
    if (UiSystem* ui = engine_.system<UiSystem>()) {
        ui->layout();  // what the frame's updates changed shows now
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gpu_->start).count();
        stats_.uiCalls = gpu_->painter->draw(*ui, engine_.input().screenSize(), viewport(), window_->drawableSize(), seconds);
        stats_.textures = gpu_->painter->textures();
        window_->setTextInput(ui->focusedField() != nullptr);
    }
    stats_.drawCalls = stats_.sceneCalls + stats_.uiCalls;
    if (captureRequested_) readBack();
    window_->swap();
    // The 3D programs compile once the first frame is on the screen (the splash is still
    // up), so neither the first frame nor the first game frame waits for them; the next
    // frame's draws make the driver ready for the states they are drawn in.
    if (gpu_->scene) gpu_->warmStates();
    gpu_->compilePrograms();
}

void Renderer::sceneChanged() { gpu_->painter->sceneChanged(); }

ScreenArea Renderer::viewport() const {
    return fitArea(window_->drawableSize(), engine_.input().screenSize());
}

// Where the frame looks from: the camera's eye (shaken by a vibration without a gamepad)
// and its view and projection.
struct Renderer::View {
    glm::mat4 viewProjection;
    glm::vec3 eye;
    float pixelsPerUnit;   // at one unit from the eye: sets the detail of round meshes
};

void Renderer::drawScene() {
    const ScreenArea area = viewport();
    const SceneLighting& light = lighting();
    clearScreen(area, light);
    Camera* camera = drawingCamera(engine_);
    if (!camera || area.size.x <= 0 || area.size.y <= 0) return;
    gpu_->compilePrograms();
    const View view = viewThrough(*camera, area.size);
    gatherBatches(view);
    if (gpu_->batches.used() == 0 && gpu_->batches.mergedDraws().empty()) {
        drawSky(view, light);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    uploadInstances();
    useSceneProgram(view, light);
    drawObjects(view, light);
    Gpu::plainState();
}

const SceneLighting& Renderer::lighting() const {
    static const SceneLighting defaults;
    const SceneLighting* light = activeLighting(engine_);
    return light ? *light : defaults;
}

void Renderer::clearScreen(const ScreenArea& area, const SceneLighting& light) {
    const Vec2 whole = window_->drawableSize();
    const Vec2 size = area.size;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (size != whole) {
        // The bars beside (or above and below) the game.
        glViewport(0, 0, GLsizei(whole.x), GLsizei(whole.y));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(area.origin.x), GLint(area.origin.y), GLsizei(size.x), GLsizei(size.y));
    }
    glViewport(GLint(area.origin.x), GLint(area.origin.y), GLsizei(size.x), GLsizei(size.y));
    glClearColor(light.skyColour.r, light.skyColour.g, light.skyColour.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

Renderer::View Renderer::viewThrough(const Camera& camera, Vec2 size) const {
    const Object* co = camera.object();
    // A vibration without a gamepad shakes the view, never the camera's object.
    const Vec3 eye = co->position() + co->rotation().rotate(Device::of(engine_).vibration().shakeOffset());
    const glm::mat4 projection = projectionMatrix(camera.fieldOfView, size.x / size.y, camera.near, camera.far);
    return {projection * viewMatrix(eye, co->rotation()), glm::vec3(eye.x, eye.y, eye.z), size.y / 2 * projection[1][1]};
}

void Renderer::gatherBatches(const View& view) {
    SceneBatches& b = gpu_->batches;
    b.gather(engine_, view.viewProjection, view.eye, view.pixelsPerUnit);
    stats_.batches = int(b.used());
    stats_.instances = int(b.instanceCount() + b.mergedCopies());
    stats_.merged = int(b.mergedParts());
    stats_.culled = int(b.culled());
}

void Renderer::uploadInstances() {
    Gpu& g = *gpu_;
    for (std::size_t i = 0; i < g.batches.used(); ++i) {
        const Batch& b = g.batches.batches()[i];
        Gpu::upload(b.instances, g.arraysFor(b));
    }
    for (const MergedDraw& m : g.batches.mergedDraws()) g.arraysFor(m.mesh);
}

void Renderer::useSceneProgram(const View& view, const SceneLighting& light) {
    const Gpu& g = *gpu_;
    glUseProgram(g.scene);
    glUniformMatrix4fv(g.su.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glm::vec3 toLight = -glm::vec3(light.lightDirection.x, light.lightDirection.y, light.lightDirection.z);
    toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    glUniform3fv(g.su.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(g.su.lightColour, 1, glm::value_ptr(rgb(light.lightColour) * light.lightIntensity));
    glUniform3fv(g.su.ambient, 1, glm::value_ptr(rgb(light.ambient)));
    glUniform3fv(g.su.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(g.su.fogColour, 1, glm::value_ptr(rgb(light.fogColour)));
    glUniform2f(g.su.fog, light.fogStart, light.fogEnd);
}

// The opaque batches, the platforms' merged parts, the sky, then the translucent batches.
void Renderer::drawObjects(const View& view, const SceneLighting& light) {
    const Gpu& g = *gpu_;
    Gpu::opaqueState();
    bool skyDrawn = false;
    for (std::size_t i = 0; i < g.batches.used(); ++i) {
        const Batch& b = g.batches.batches()[i];
        if (b.translucent && !skyDrawn) {
            drawMerged();
            drawSky(view, light);
            skyDrawn = true;
            glUseProgram(g.scene);
            glEnable(GL_CULL_FACE);
        }
        if (b.translucent) Gpu::translucentState();
        drawBatch(b);
    }
    if (!skyDrawn) {
        drawMerged();
        drawSky(view, light);
    }
}

void Renderer::drawBatch(const Batch& b) {
    const Gpu::BatchArrays& a = gpu_->arrays[b.id];
    glBindVertexArray(a.vao);
    glDrawElementsInstanced(GL_TRIANGLES, a.indices, GL_UNSIGNED_INT, nullptr, GLsizei(b.instances.size()));
    ++stats_.sceneCalls;
}

// The platforms' fixed parts after the other opaque objects: the road and the walls lie
// behind most of them, so the pixels those cover fail the depth test before they are shaded.
void Renderer::drawMerged() {
    const Gpu& g = *gpu_;
    for (const MergedDraw& m : g.batches.mergedDraws()) {
        glBindVertexArray(g.mergedArrays[m.mesh].vao);
        for (GLuint i = 0; i < 4; ++i) glVertexAttrib4fv(2 + i, &m.root.model[i * 4]);
        for (GLuint i = 0; i < 3; ++i) glVertexAttrib4fv(6 + i, &m.root.normal[i * 4]);
        glDrawElements(GL_TRIANGLES, GLsizei(m.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(GLintptr(m.firstIndex * sizeof(std::uint32_t))));
        ++stats_.sceneCalls;
    }
}

// The sky fills what the opaque objects leave (drawn after them, so only those pixels are
// shaded), before the translucent ones blend over it.
void Renderer::drawSky(const View& view, const SceneLighting& light) {
    const Gpu& g = *gpu_;
    Gpu::skyState();
    glUseProgram(g.sky);
    const glm::mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(g.ku.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(g.ku.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(g.ku.sky, 1, glm::value_ptr(rgb(light.skyColour)));
    glUniform3fv(g.ku.horizon, 1, glm::value_ptr(rgb(light.fogColour)));
    glBindVertexArray(g.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.sceneCalls;
    glDepthMask(GL_TRUE);
}

void Renderer::drawClearOnly() {
    Vec2 size = window_->drawableSize();
    glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
    glClearColor(0.36f, 0.62f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (captureRequested_) readBack();
    window_->swap();
}

void Renderer::finish() { glFinish(); }

void Renderer::setMergeStatic(bool on) { gpu_->batches.setMerging(on); }

void Renderer::readBack() {
    captureRequested_ = false;
    Vec2 size = window_->drawableSize();
    int w = int(size.x), h = int(size.y);
    std::vector<std::uint8_t> raw(std::size_t(w * h * 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    captured_.width = w;
    captured_.height = h;
    captured_.rgb.resize(raw.size());
    for (int y = 0; y < h; ++y)  // GL rows start at the bottom
        std::memcpy(&captured_.rgb[std::size_t(y * w * 3)], &raw[std::size_t((h - 1 - y) * w * 3)], std::size_t(w * 3));
    if (!capturePath_.empty()) {
        captureWritten_ = stbi_write_png(capturePath_.c_str(), w, h, 3, captured_.rgb.data(), w * 3) != 0;
        if (!captureWritten_) Log::info("render: [" + capturePath_ + "] screenshot cannot be written");
    }
}

}  // namespace rollway
