// meshgen: writes the sample world's models and maps as Ogre XML (turned into binary meshes and skeletons by
// OgreXMLConverter in the build), with their materials and textures. Everything is made from code and the map
// sources in data/maps; no outside model or picture is used.
//
//   meshgen <output media folder> <map source>...
#include <cmath>
#include <cstdint>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A vector without length gives +y, so a quad with a collapsed edge still gets a finite unit
// normal instead of a division by zero.
V3 Normalise(V3 a) {
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? a * (1.0f / l) : V3{0, 1, 0};
}

// One corner of a triangle: position, normal, texture coordinates and the single bone that moves
// it. Bone -1 means none was named; WriteMeshXml then writes bone 0 if the mesh has a skeleton.
struct Vertex {
    V3 p, n;
    float u = 0, v = 0;
    int bone = -1;
};

// The triangles of one material. Three indices make a triangle, and they count from this
// sub-mesh's own first vertex, because the XML gives each sub-mesh its own geometry.
struct SubMesh {
    std::string material;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

struct Mesh {
    std::deque<SubMesh> subs; // references stay valid as sub-meshes are added
    // An empty name means a rigid mesh: WriteMeshXml then leaves out both the bone assignments and
    // the skeleton link.
    std::string skeleton;
    // Finds the sub-mesh of a material or adds it, so shapes added under one material end up in
    // one sub-mesh however often this is called.
    SubMesh& Sub(const std::string& material) {
        for (auto& s : subs)
            if (s.material == material) return s;
        subs.push_back({material, {}, {}});
        return subs.back();
    }
};

// A quad a b c d (counter-clockwise seen from the front), texture repeating every `tile` units.
void AddQuad(SubMesh& s, V3 a, V3 b, V3 c, V3 d, float tile, int bone = -1) {
    // The normal comes from a, b and c alone, so d has to lie in their plane. Going
    // counter-clockwise makes the cross product point at the viewer.
    const V3 n = Normalise(Cross(b - a, c - a));
    // The edge a-b sets the repeats across and a-d the repeats upward: an edge 1 unit long with
    // tile 0.5 shows the picture twice.
    const float w = std::sqrt((b - a).x * (b - a).x + (b - a).y * (b - a).y + (b - a).z * (b - a).z) / tile;
    const float h = std::sqrt((d - a).x * (d - a).x + (d - a).y * (d - a).y + (d - a).z * (d - a).z) / tile;
    // The index of the first new vertex. It has to be read before the four are pushed, since the
    // triangles below count from it.
    const uint32_t base = uint32_t(s.vertices.size());
    // Each quad has four vertices of its own, so neighbouring faces keep their own flat normals. v
    // is 0 along d-c, which puts the top of the picture there.
    s.vertices.push_back({a, n, 0, h, bone});
    s.vertices.push_back({b, n, w, h, bone});
    s.vertices.push_back({c, n, w, 0, bone});
    s.vertices.push_back({d, n, 0, 0, bone});
    // The two triangles share the diagonal a-c and turn the same way as the quad.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        s.indices.push_back(base + i);
}

// lo must be the smaller corner on each axis. Swapping one axis would reverse the winding and turn
// the faces inward. A box adds 24 vertices and 12 triangles.
void AddBox(SubMesh& s, V3 lo, V3 hi, float tile, int bone = -1) {
    // Corners 0 to 3 lie at lo.z and 4 to 7 at hi.z, both in the order left-bottom, right-bottom,
    // right-top, left-top. The calls below pick four each, counter-clockwise as seen from outside.
    const V3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                     {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    AddQuad(s, c[4], c[5], c[6], c[7], tile, bone); // +z
    AddQuad(s, c[1], c[0], c[3], c[2], tile, bone); // -z
    AddQuad(s, c[5], c[1], c[2], c[6], tile, bone); // +x
    AddQuad(s, c[0], c[4], c[7], c[3], tile, bone); // -x
    AddQuad(s, c[7], c[6], c[2], c[3], tile, bone); // +y
    AddQuad(s, c[0], c[1], c[5], c[4], tile, bone); // -y
}

// A cone or cylinder along +y from the base centre.
void AddCone(SubMesh& s, V3 base, float r0, float r1, float height, int segments, float tile) {
    const float pi = 3.14159265f;
    // Only the side is built; the ends stay open. A radius of 0 makes a point, and a height of 0
    // makes a flat ring, which the lingzhi uses for the underside of its cap.
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * pi * i / segments, a1 = 2 * pi * (i + 1) / segments;
        const V3 p0 = base + V3{std::cos(a0) * r0, 0, std::sin(a0) * r0};
        const V3 p1 = base + V3{std::cos(a1) * r0, 0, std::sin(a1) * r0};
        const V3 q1 = base + V3{std::cos(a1) * r1, height, std::sin(a1) * r1};
        const V3 q0 = base + V3{std::cos(a0) * r1, height, std::sin(a0) * r1};
        // p1 goes before p0 because the angle grows from +x toward +z; in this order the normal
        // points away from the axis. With height 0 and r1 larger than r0 the ring faces down.
        AddQuad(s, p1, p0, q0, q1, tile);
    }
}

// Lays out a grid of rings + 1 rows by segments + 1 columns from the +y pole to the -y pole. With
// 6 rings and 10 segments, as for the fireball, that is 7 x 11 = 77 vertices and 120 triangles.
void AddSphere(SubMesh& s, V3 centre, float radius, int rings, int segments) {
    const float pi = 3.14159265f;
    const uint32_t base = uint32_t(s.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float phi = pi * r / rings;
        // The last column repeats the positions of the first with u = 1 instead of 0. Without it
        // the final strip would run the whole picture backwards.
        for (int g = 0; g <= segments; ++g) {
            const float theta = 2 * pi * g / segments;
            const V3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            // On a unit sphere the direction from the centre is also the normal, so n serves both
            // purposes and the shading is smooth.
            s.vertices.push_back({centre + n * radius, n, float(g) / segments, float(r) / rings, -1});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int g = 0; g < segments; ++g) {
            // b is the vertex right below a, one row of segments + 1 further on: with 10 segments,
            // a = 0 gives b = 11. The order a, a + 1, b faces outward.
            const uint32_t a = base + r * (segments + 1) + g, b = a + segments + 1;
            for (uint32_t i : {a, a + 1, b, a + 1, b + 1, b})
                s.indices.push_back(i);
        }
}

// Five significant digits without trailing zeros: 0.95 stays 0.95 and 123.456 becomes 123.46. This
// keeps the XML short, but large coordinates lose their fine decimals.
std::string F(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", double(v));
    return text;
}

// Writes the sub-meshes in the order they were first asked for, each with its faces, its vertices
// and, on a skinned mesh, its bones.
void WriteMeshXml(const fs::path& file, const Mesh& mesh) {
    std::ofstream out(file);
    out << "<mesh>\n<submeshes>\n";
    for (const auto& s : mesh.subs) {
        // Up to 65535 vertices the highest index is 65534, which 16 bits hold; anything larger
        // asks for 32-bit indices.
        const bool wide = s.vertices.size() > 65535;
        out << "<submesh material=\"" << s.material << "\" usesharedvertices=\"false\" use32bitindexes=\""
            << (wide ? "true" : "false") << "\" operationtype=\"triangle_list\">\n";
        out << "<faces count=\"" << s.indices.size() / 3 << "\">\n";
        for (size_t i = 0; i < s.indices.size(); i += 3)
            out << "<face v1=\"" << s.indices[i] << "\" v2=\"" << s.indices[i + 1] << "\" v3=\"" << s.indices[i + 2]
                << "\"/>\n";
        out << "</faces>\n<geometry vertexcount=\"" << s.vertices.size() << "\">\n";
        out << "<vertexbuffer positions=\"true\" normals=\"true\" texture_coords=\"1\" "
               "texture_coord_dimensions_0=\"2\">\n";
        for (const auto& v : s.vertices)
            out << "<vertex><position x=\"" << F(v.p.x) << "\" y=\"" << F(v.p.y) << "\" z=\"" << F(v.p.z)
                << "\"/><normal x=\"" << F(v.n.x) << "\" y=\"" << F(v.n.y) << "\" z=\"" << F(v.n.z)
                << "\"/><texcoord u=\"" << F(v.u) << "\" v=\"" << F(v.v) << "\"/></vertex>\n";
        out << "</vertexbuffer>\n</geometry>\n";
        if (!mesh.skeleton.empty()) {
            out << "<boneassignments>\n";
            // Each vertex follows one bone with full weight, so boxes turn stiffly and never bend.
            // A vertex without a bone goes to bone 0: the gem from AddCone rides its root, and the
            // sword its grip.
            for (size_t i = 0; i < s.vertices.size(); ++i)
                out << "<vertexboneassignment vertexindex=\"" << i << "\" boneindex=\""
                    << (s.vertices[i].bone < 0 ? 0 : s.vertices[i].bone) << "\" weight=\"1\"/>\n";
            out << "</boneassignments>\n";
        }
        out << "</submesh>\n";
    }
    out << "</submeshes>\n";
    if (!mesh.skeleton.empty()) out << "<skeletonlink name=\"" << mesh.skeleton << "\"/>\n";
    out << "</mesh>\n";
}

// ---- Skeletons: a small biped, rigidly skinned, with the motions the client plays.

struct Bone {
    const char* name;
    // An index into the same table, or -1 for the root. Both tables list a parent before its
    // children.
    int parent;
    V3 position; // relative to the parent, in the bind pose
};

// The position in this table is the bone's number. The body and equipment code uses the numbers
// directly: 1 torso, 2 head, 3 and 4 arms, 5 and 6 legs. Add new bones at the end only, and keep
// the names that WriteSkeletonXml compares with.
const Bone kBiped[] = {
    {"root", -1, {0, 0.95f, 0}},
    {"spine", 0, {0, 0.15f, 0}},
    {"head", 1, {0, 0.55f, 0}},
    {"arm.L", 1, {0.28f, 0.45f, 0}},
    {"arm.R", 1, {-0.28f, 0.45f, 0}},
    {"leg.L", 0, {0.12f, -0.05f, 0}},
    {"leg.R", 0, {-0.12f, -0.05f, 0}},
    // The named bones the client looks up: the pelvis and head of the rider, the hands, a mount's saddle.
    {"Bip01", 0, {0, 0, 0}},
    {"Bip01 Head", 2, {0, 0.1f, 0}},
    {"Bip01 L Hand", 3, {0, -0.35f, 0.05f}},
    {"Bip01 R Hand", 4, {0, -0.35f, 0.05f}},
    {"Bone02", 1, {0, 0.1f, 0}},
};
// Taken from the biped table and used as the length of the beast table as well.
constexpr int kBoneCount = int(sizeof kBiped / sizeof kBiped[0]);

// Monsters walk on four legs: the same bone names (so the same motions play), the arms as forelegs at the chest.
const Bone kBeast[] = {
    {"root", -1, {0, 0.7f, 0}},         {"spine", 0, {0, 0.05f, 0.3f}},
    {"head", 1, {0, 0.15f, 0.35f}},     {"arm.L", 1, {0.2f, 0.0f, 0}},
    {"arm.R", 1, {-0.2f, 0.0f, 0}},     {"leg.L", 0, {0.2f, 0.0f, -0.3f}},
    {"leg.R", 0, {-0.2f, 0.0f, -0.3f}}, {"Bip01", 0, {0, 0, 0}},
    {"Bip01 Head", 2, {0, 0.1f, 0}},    {"Bip01 L Hand", 3, {0, -0.6f, 0}},
    {"Bip01 R Hand", 4, {0, -0.6f, 0}}, {"Bone02", 0, {0, 0.3f, 0}},
};
// WriteSkeletonXml loops to kBoneCount over whichever table it gets, so a shorter beast table
// would be read past its end.
static_assert(sizeof kBeast / sizeof kBeast[0] == kBoneCount);

// Adds up the offsets from the bone to the root. Plain sums are enough because the bind pose has
// no rotation. The biped's head comes to 0.55 + 0.15 + 0.95 = 1.65 high.
V3 BoneWorld(int bone, const Bone* bones = kBiped) {
    V3 p{};
    for (int b = bone; b >= 0; b = bones[b].parent)
        p = p + bones[b].position;
    return p;
}

// One key of a motion: rotation of a bone about x (swing) in degrees, plus the root's height offset.
struct Motion {
    std::string name;
    // In seconds. The motion tables fill this struct by position, so a new field in the middle
    // would shift their numbers.
    float length;
    // swing amplitude of arms and legs (degrees), bob of the root, frequency (cycles per length), head nod
    float armSwing, legSwing, bob, cycles, nod, armRaise;
};

// Writes the bones, their parents and one animation per motion. The same motions fit either table
// because tracks are chosen by bone name, not by shape.
void WriteSkeletonXml(const fs::path& file, const std::vector<Motion>& motions, const Bone* bones = kBiped) {
    std::ofstream out(file);
    out << "<skeleton>\n<bones>\n";
    // The id is the table index, the same number that WriteMeshXml writes as boneindex. The
    // rotation is zero for each bone, which BoneWorld relies on.
    for (int i = 0; i < kBoneCount; ++i)
        out << "<bone id=\"" << i << "\" name=\"" << bones[i].name << "\"><position x=\"" << F(bones[i].position.x)
            << "\" y=\"" << F(bones[i].position.y) << "\" z=\"" << F(bones[i].position.z)
            << "\"/><rotation angle=\"0\"><axis x=\"1\" y=\"0\" z=\"0\"/></rotation></bone>\n";
    out << "</bones>\n<bonehierarchy>\n";
    // Starts at 1 because bone 0 is the root and has no parent to name.
    for (int i = 1; i < kBoneCount; ++i)
        out << "<boneparent bone=\"" << bones[i].name << "\" parent=\"" << bones[bones[i].parent].name << "\"/>\n";
    out << "</bonehierarchy>\n<animations>\n";
    const float pi = 3.14159265f;
    for (const auto& m : motions) {
        out << "<animation name=\"" << m.name << "\" length=\"" << F(m.length) << "\">\n<tracks>\n";
        // Nine keys split the motion into eighths, with one at the very start and one at the very
        // end.
        const int keys = 9;
        for (int b = 0; b < kBoneCount; ++b) {
            out << "<track bone=\"" << bones[b].name << "\">\n<keyframes>\n";
            for (int k = 0; k < keys; ++k) {
                const float t = m.length * k / (keys - 1);
                // With cycles 1 the phase is 1 at key 2, -1 at key 6 and 0 at both ends, so the
                // motion loops smoothly. With 0.25, as in "die", it reaches 1 only at the last key
                // and the pose stays there. At 4 cycles each key would land on zero and nothing
                // would move.
                const float phase = std::sin(2 * pi * m.cycles * k / (keys - 1));
                float angle = 0, lift = 0;
                const std::string name = bones[b].name;
                // Arms swing against each other, and each leg against the arm on its own side, as
                // in walking. The raise is taken off both arms: "attack" moves the left one
                // between 20 and -100 degrees.
                if (name == "arm.L") angle = m.armSwing * phase - m.armRaise;
                if (name == "arm.R") angle = -m.armSwing * phase - m.armRaise;
                if (name == "leg.L") angle = -m.legSwing * phase;
                if (name == "leg.R") angle = m.legSwing * phase;
                if (name == "head") angle = m.nod * phase;
                // The absolute value lifts the root twice per cycle and never lowers it under the
                // bind pose: "run" rises by 0.08 at keys 2 and 6.
                if (name == "root") lift = m.bob * std::fabs(phase);
                // "look" turns the head from its left to its right over the motion (the interactive NPCs).
                const bool turn = m.name == "look" && name == "head";
                // Goes from -60 degrees through 0 at key 4 to 60 at key 8, replacing the nod. The
                // axis written below changes from x to y for this case, as the head turns and does
                // not nod.
                if (turn) angle = -60.0f + 120.0f * k / (keys - 1);
                // Translation and rotation are relative to the bind pose, so zeros leave a bone at
                // rest. The tables hold degrees, while the skeleton XML wants radians.
                out << "<keyframe time=\"" << F(t) << "\"><translate x=\"0\" y=\"" << F(lift)
                    << "\" z=\"0\"/><rotate angle=\"" << F(angle * pi / 180) << "\"><axis x=\"" << (turn ? 0 : 1)
                    << "\" y=\"" << (turn ? 1 : 0) << "\" z=\"0\"/></rotate></keyframe>\n";
            }
            out << "</keyframes>\n</track>\n";
        }
        out << "</tracks>\n</animation>\n";
    }
    out << "</animations>\n</skeleton>\n";
}

// A weapon's own two bones: its grip and the blade tip "SqwqA_bone02", where the skill effects hang the weapon trail.
void WriteWeaponSkeletonXml(const fs::path& file, float tip) {
    // tip is the height of the blade's end above the grip. WriteModels passes 0.8, which is also
    // the top of the sword boxes, so change them together. There is no animation part, as the
    // weapon moves with the hand that holds it.
    std::ofstream out(file);
    out << "<skeleton>\n<bones>\n"
        << "<bone id=\"0\" name=\"grip\"><position x=\"0\" y=\"0\" z=\"0\"/><rotation angle=\"0\"><axis x=\"1\" "
           "y=\"0\" z=\"0\"/></rotation></bone>\n"
        << "<bone id=\"1\" name=\"SqwqA_bone02\"><position x=\"0\" y=\"" << F(tip)
        << "\" z=\"0\"/><rotation angle=\"0\"><axis x=\"1\" y=\"0\" z=\"0\"/></rotation></bone>\n"
        << "</bones>\n<bonehierarchy>\n<boneparent bone=\"SqwqA_bone02\" parent=\"grip\"/>\n</bonehierarchy>\n"
        << "</skeleton>\n";
}

// Builds the motion list that the biped and beast skeletons share: the named ones, the numbered
// copies, then "attack" and "look", 29 in all.
std::vector<Motion> PlayerMotions() {
    // The order matters: the numbered table below copies entries by index, with 0 stand, 2 walk, 3
    // jump and 5 die. Put new motions after these.
    std::vector<Motion> m = {
        {"stand", 2.0f, 3, 0, 0.01f, 1, 2, 0},   {"run", 0.6f, 50, 45, 0.08f, 1, 0, 0},
        {"walk", 1.0f, 25, 25, 0.03f, 1, 0, 0},  {"jump", 0.8f, 10, 20, 0.25f, 0.5f, 0, 60},
        {"dialogue", 1.6f, 15, 0, 0, 2, 8, 20},  {"die", 1.0f, 0, 10, 0, 0.25f, 40, 0},
        {"idle", 2.4f, 12, 4, 0.02f, 2, 12, 35}, {"hit", 0.4f, 20, 5, 0, 1, 15, 30},
    };
    // Numbered player motions: motion × 10 + variant.
    const struct {
        int motion;
        // A copy, not a reference, so it stays valid while m grows in the loop below. Entries
        // without a name get theirs there.
        Motion like;
    } numbered[] = {
        {1001, m[0]}, {1002, m[0]}, {1003, m[2]}, {1005, m[2]}, {1006, {"", 1.0f, 40, 30, 0, 1, 0, 90}},
        {1007, m[0]}, {1008, m[2]}, {1004, m[3]}, {1009, m[3]}, {1014, {"", 0.4f, 20, 5, 0, 1, 15, 30}},
        {1016, m[5]}, {1032, m[0]}, {1034, m[0]}, {1084, m[0]}, {1092, m[0]},
    };
    for (const auto& n : numbered) {
        // Two motions come in three variants: 1004 gives 10041, 10042 and 10043, while 1001 gives
        // just 10011.
        const int variants = (n.motion == 1004 || n.motion == 1009) ? 3 : 1;
        for (int v = 1; v <= variants; ++v) {
            Motion copy = n.like;
            copy.name = std::to_string(n.motion * 10 + v);
            m.push_back(copy);
        }
    }
    m.push_back({"attack", 0.6f, 60, 10, 0, 1, 0, 40});
    // The swings are zero because WriteSkeletonXml recognises this motion by its name and makes
    // the head turn itself.
    m.push_back({"look", 2.0f, 0, 0, 0, 1, 0, 0});
    return m;
}

// The biped's body: each box rides one bone. colourSet picks the materials (two body styles).
Mesh BipedBody(const std::string& skeleton, const std::string& skin, const std::string& cloth) {
    Mesh mesh;
    mesh.skeleton = skeleton;
    // Both sub-meshes are fetched first and filled in turn; the deque in Mesh keeps the first
    // reference good when the second is added.
    SubMesh& s = mesh.Sub(cloth);
    SubMesh& k = mesh.Sub(skin);
    const V3 hip = BoneWorld(0), chest = BoneWorld(1), head = BoneWorld(2);
    // Runs from 0.95 - 0.05 = 0.9 up to 1.1 + 0.45 = 1.55 and rides the spine as a whole, though
    // its lower end is placed from the root.
    AddBox(s, hip + V3{-0.22f, -0.05f, -0.12f}, chest + V3{0.22f, 0.45f, 0.12f}, 0.5f, 1); // torso
    AddBox(k, head + V3{-0.15f, 0.0f, -0.15f}, head + V3{0.15f, 0.32f, 0.15f}, 0.3f, 2);   // head
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the left with bones 3 and 5, side 1 the right with bones 4 and 6.
        const V3 shoulder = BoneWorld(3 + side), leg = BoneWorld(5 + side);
        AddBox(s, shoulder + V3{-0.07f, -0.55f, -0.07f}, shoulder + V3{0.07f, 0.02f, 0.07f}, 0.5f, 3 + side);
        // The hand starts where the sleeve ends, 0.55 under the shoulder, and is slightly thinner
        // than the sleeve.
        AddBox(k, shoulder + V3{-0.06f, -0.68f, -0.06f}, shoulder + V3{0.06f, -0.55f, 0.06f}, 0.2f, 3 + side);
        // The leg joint is 0.9 high and the box reaches 0.9 down, so the foot stands at y = 0.
        AddBox(s, leg + V3{-0.09f, -0.9f, -0.09f}, leg + V3{0.09f, 0.02f, 0.09f}, 0.5f, 5 + side);
    }
    return mesh;
}

// A four-legged body on the beast skeleton: a long trunk, a head before it, a leg under each limb bone.
Mesh BeastBody(const std::string& skeleton, const std::string& hide, const std::string& face) {
    Mesh mesh;
    mesh.skeleton = skeleton;
    SubMesh& s = mesh.Sub(hide);
    SubMesh& k = mesh.Sub(face);
    // kBeast has to be passed each time; without it BoneWorld would give the joints of the biped.
    const V3 hip = BoneWorld(0, kBeast), chest = BoneWorld(1, kBeast), head = BoneWorld(2, kBeast);
    AddBox(s, hip + V3{-0.22f, -0.15f, -0.4f}, chest + V3{0.22f, 0.2f, 0.1f}, 0.5f, 1);   // trunk
    AddBox(k, head + V3{-0.15f, -0.15f, -0.1f}, head + V3{0.15f, 0.15f, 0.25f}, 0.3f, 2); // head
    for (int limb : {3, 4, 5, 6}) {
        const V3 joint = BoneWorld(limb, kBeast);
        // Going down by the joint's own height puts each foot at y = 0, whatever the joint: 0.75
        // for the forelegs and 0.7 for the hind legs.
        AddBox(s, joint + V3{-0.07f, -joint.y, -0.07f}, joint + V3{0.07f, 0.05f, 0.07f}, 0.5f, limb);
    }
    return mesh;
}

// The hair is a cap a little wider than the head and overlaps its top, so the head's upper faces
// stay hidden inside it.
Mesh BipedHair(const std::string& skeleton, const std::string& material) {
    Mesh mesh;
    mesh.skeleton = skeleton;
    const V3 head = BoneWorld(2);
    AddBox(mesh.Sub(material), head + V3{-0.17f, 0.22f, -0.17f}, head + V3{0.17f, 0.4f, 0.17f}, 0.3f, 2);
    return mesh;
}

// The role creation's starting garments number their meshes from 10 (hairs 10 to 19, garment sets 12, 13 and 16): a
// garment set shares one cloth colour over its upper and lower pieces.
constexpr int kFirstCreationMesh = 10;
// WriteEquipment makes meshes and WriteMaterials makes materials for these sets. A set added here
// also needs its colours in the garbs table of WriteTextures, or its material would name a picture
// that was not written.
const int kGarmentSets[] = {16, 12, 13};

// Meshes and material script both take the name from here, so the two agree: set 12 gives
// "model/garb_12".
std::string GarmentMaterial(int meshId) {
    return "model/garb_" + std::to_string(meshId);
}

// A box on each of a pair of limb bones (first the left), placed from the bone's joint.
void AddLimbPair(SubMesh& s, int leftBone, V3 lo, V3 hi) {
    // Relies on the right bone following the left one in kBiped. The offsets are not mirrored for
    // the right side, so lo and hi should be symmetric in x.
    for (int side = 0; side < 2; ++side) {
        const V3 joint = BoneWorld(leftBone + side);
        AddBox(s, joint + lo, joint + hi, 0.3f, leftBone + side);
    }
}

// Equipment of the sample catalogue (item.dc), riding the bones of the biped: a piece per part code, bigger than the
// body part it covers.
Mesh EquipmentPiece(const std::string& skeleton, int part, int meshId) {
    Mesh mesh;
    mesh.skeleton = skeleton;
    const V3 hip = BoneWorld(0), chest = BoneWorld(1), head = BoneWorld(2);
    // Numbers from 10 up select hairs and garment sets; lower ones select the catalogue's own
    // pieces for the same part code.
    const bool creation = meshId >= kFirstCreationMesh;
    switch (part) {
    case 2: {
        if (!creation) { // helmet
            SubMesh& s = mesh.Sub("model/weapon");
            AddBox(s, head + V3{-0.18f, 0.12f, -0.18f}, head + V3{0.18f, 0.38f, 0.18f}, 0.3f, 2);
            break;
        }
        // Hair styles: each a little taller than the last, the odd ones with a tail down the back.
        const int style = meshId - kFirstCreationMesh;
        SubMesh& s = mesh.Sub("model/hair");
        // Style 0 (mesh 10) reaches 0.36 above the head joint, style 9 (mesh 19) 0.585.
        AddBox(s, head + V3{-0.17f, 0.2f, -0.17f}, head + V3{0.17f, 0.36f + 0.025f * style, 0.17f}, 0.3f, 2);
        if (style % 2) AddBox(s, head + V3{-0.06f, -0.1f, 0.15f}, head + V3{0.06f, 0.25f, 0.2f}, 0.3f, 2);
        break;
    }
    case 5: // trousers of a garment set
        // Legs are bones 5 and 6. The box runs from 0.72 under the joint, where the shoes overlap
        // it slightly, to just above the joint.
        AddLimbPair(mesh.Sub(GarmentMaterial(meshId)), 5, {-0.1f, -0.72f, -0.1f}, {0.1f, 0.06f, 0.1f});
        break;
    case 6: // sleeves of a garment set
        // Arms are bones 3 and 4. The sleeve is 0.01 wider on each side than the arm and ends just
        // past the wrist at 0.55, so the arm does not show through.
        AddLimbPair(mesh.Sub(GarmentMaterial(meshId)), 3, {-0.08f, -0.56f, -0.08f}, {0.08f, 0.04f, 0.08f});
        break;
    case 4: {
        if (creation) { // the tunic of a garment set
            SubMesh& s = mesh.Sub(GarmentMaterial(meshId));
            AddBox(s, hip + V3{-0.24f, -0.2f, -0.13f}, chest + V3{0.24f, 0.46f, 0.13f}, 0.5f, 1);
            break;
        }
        // body armour (mesh 1) or a long festive robe (mesh 2)
        SubMesh& s = mesh.Sub(meshId == 2 ? "model/cloth_b" : "model/cloth_a");
        // The hem is measured from the hip at 0.95: the robe ends at 0.35 above the ground, the
        // armour at 0.85.
        const float down = meshId == 2 ? -0.6f : -0.1f;
        AddBox(s, hip + V3{-0.25f, down, -0.14f}, chest + V3{0.25f, 0.47f, 0.14f}, 0.5f, 1);
        break;
    }
    case 7: // boots, or the shoes of a garment set
        AddLimbPair(mesh.Sub(creation ? GarmentMaterial(meshId) : "model/hair"), 5, {-0.11f, -0.95f, -0.13f},
                    {0.11f, -0.7f, 0.11f});
        break;
    case 11: { // wings behind the chest
        SubMesh& s = mesh.Sub("model/weapon");
        AddBox(s, chest + V3{-0.7f, 0.1f, 0.16f}, chest + V3{-0.05f, 0.5f, 0.19f}, 0.5f, 1);
        AddBox(s, chest + V3{0.05f, 0.1f, 0.16f}, chest + V3{0.7f, 0.5f, 0.19f}, 0.5f, 1);
        break;
    }
    // Another part code gives a mesh with a skeleton name but no sub-mesh. The codes that
    // WriteEquipment passes each have a case above.
    default:
        break;
    }
    return mesh;
}

// Writes each worn piece twice, with prefix M on GGSkel and W on MMSkel. The names join phyle,
// part and mesh number, so M1_4_2 is the robe on the first skeleton.
void WriteEquipment(const fs::path& dir) {
    struct Piece {
        int phyle, part, meshId;
    };
    // Helmet, body armour, boots, the festive robe and the wings, for each sex's skeleton.
    std::vector<Piece> pieces = {{1, 2, 1}, {1, 4, 1}, {1, 7, 1}, {1, 4, 2}, {0, 11, 1}};
    // The role creation's hairs, and its garment sets' tunic, sleeves, trousers and shoes.
    for (int style = 0; style < 10; ++style)
        pieces.push_back({1, 2, kFirstCreationMesh + style});
    // Adds 3 sets of 4 parts. With the 5 pieces and 10 hairs above that is 27 pieces, or 54 files.
    for (int set : kGarmentSets)
        for (int part : {4, 6, 5, 7})
            pieces.push_back({1, part, set});
    for (const Piece& piece : pieces) {
        const std::string name =
            std::to_string(piece.phyle) + "_" + std::to_string(piece.part) + "_" + std::to_string(piece.meshId);
        WriteMeshXml(dir / ("M" + name + ".mesh.xml"), EquipmentPiece("GGSkel.skeleton", piece.part, piece.meshId));
        WriteMeshXml(dir / ("W" + name + ".mesh.xml"), EquipmentPiece("MMSkel.skeleton", piece.part, piece.meshId));
    }
    // The item mall's garments (fashion parts 101 to 109, drawn with the shape of the part they dress) for race 1
    // and the mountain race 2, and its festive weapons, which carry no sex letter.
    struct Garment {
        // part goes into the file name, while shapePart picks the case in EquipmentPiece that
        // draws the piece.
        int phyle, part, shapePart, meshId;
    };
    const Garment garments[] = {{1, 102, 2, 21}, {1, 101, 2, 21}, {1, 103, 4, 21}, {1, 103, 4, 22}, {1, 105, 5, 21},
                                {1, 107, 4, 21}, {1, 104, 6, 21}, {1, 106, 7, 21}, {2, 102, 2, 21}};
    for (const Garment& garment : garments) {
        const std::string name =
            std::to_string(garment.phyle) + "_" + std::to_string(garment.part) + "_" + std::to_string(garment.meshId);
        // Mesh 22 borrows the shape of mesh 2, the long robe, and the others that of mesh 1. The
        // shape number stays under 10 so that EquipmentPiece does not take it for a creation mesh.
        const int shapeMesh = garment.meshId == 22 ? 2 : 1;
        WriteMeshXml(dir / ("M" + name + ".mesh.xml"), EquipmentPiece("GGSkel.skeleton", garment.shapePart, shapeMesh));
        WriteMeshXml(dir / ("W" + name + ".mesh.xml"), EquipmentPiece("MMSkel.skeleton", garment.shapePart, shapeMesh));
    }
    // Weapons carry no sex letter: the bronze sword and the peach-wood staff.
    Mesh sword;
    // The sword needs its own skeleton for the blade-tip bone. The staff below names none and so
    // is written as a rigid mesh.
    sword.skeleton = "WeaponSkel.skeleton";
    AddBox(sword.Sub("model/weapon"), {-0.03f, -0.1f, -0.01f}, {0.03f, 0.8f, 0.01f}, 0.5f);
    // The guard is a wide, flat box across the grip. It shares the blade's material and therefore
    // its sub-mesh.
    AddBox(sword.Sub("model/weapon"), {-0.12f, -0.12f, -0.02f}, {0.12f, -0.08f, 0.02f}, 0.5f);
    WriteMeshXml(dir / "1_8_1.mesh.xml", sword);
    Mesh staff;
    AddBox(staff.Sub("model/hair"), {-0.025f, -0.3f, -0.025f}, {0.025f, 1.1f, 0.025f}, 0.5f);
    AddSphere(staff.Sub("model/weapon"), {0, 1.15f, 0}, 0.08f, 6, 8);
    WriteMeshXml(dir / "1_10_2.mesh.xml", staff);
    for (const char* festive : {"1_108_21", "2_108_21"})
        WriteMeshXml(dir / (std::string(festive) + ".mesh.xml"), sword);
    WriteMeshXml(dir / "1_109_21.mesh.xml", staff);
}

// ---- Textures: small uncompressed TGA pictures.

struct Rgb {
    // Each part normally lies between 0 and 1; WriteTga cuts off what falls outside.
    float r, g, b;
};

// Writes a square picture and asks colour for each pixel. u and v run from 0 to just under 1, with
// v = 0 in the top row.
void WriteTga(const fs::path& file, int size, const std::function<Rgb(float, float)>& colour) {
    std::ofstream out(file, std::ios::binary);
    uint8_t header[18] = {0, 0, 2};
    // Width and height are stored low byte first: 128 becomes 128, 0 and 256 becomes 0, 1.
    header[12] = uint8_t(size & 0xFF);
    header[13] = uint8_t(size >> 8);
    header[14] = uint8_t(size & 0xFF);
    header[15] = uint8_t(size >> 8);
    header[16] = 24;
    header[17] = 0x20; // top-left origin
    out.write(reinterpret_cast<char*>(header), sizeof header);
    std::vector<uint8_t> row(size_t(size) * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb c = colour(float(x) / size, float(y) / size);
            // Mix can go past its end colours, and turning a float outside 0 to 255 into a byte is
            // undefined, so the ends are cut first. 0.5 gives 127, as the fraction is dropped.
            auto clamp = [](float v) { return uint8_t(v < 0 ? 0 : v > 1 ? 255 : v * 255); };
            // TGA keeps the pixel as blue, green, red.
            row[x * 3] = clamp(c.b);
            row[x * 3 + 1] = clamp(c.g);
            row[x * 3 + 2] = clamp(c.r);
        }
        out.write(reinterpret_cast<char*>(row.data()), std::streamsize(row.size()));
    }
}

// Tileable value noise.
float Noise(float x, float y, int period, unsigned seed) {
    // Gives each lattice point a fixed pseudo-random value from 0 to 1. Unsigned arithmetic wraps
    // by definition, so a seed gives the same picture on each run.
    auto hash = [&](int i, int j) {
        // Wrapping the lattice makes the right edge equal the left one, so the texture tiles. The
        // second modulo handles negatives: with period 4, -1 becomes 3.
        i = ((i % period) + period) % period;
        j = ((j % period) + period) % period;
        unsigned h = unsigned(i) * 374761393u + unsigned(j) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float(h & 0xFFFF) / 65535.0f;
    };
    const float fx = x * period, fy = y * period;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    // Smoothstep is flat at both ends (0 stays 0, 0.5 stays 0.5, 1 stays 1), so no creases show
    // along the lattice lines.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
    // Blends along x on the upper and the lower lattice row, then between the two results along y.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Three layers, each finer and weaker than the last. The weights add up to 1, so the result stays
// within 0 to 1, and the periods are whole, so it still tiles.
float Fractal(float x, float y, unsigned seed) {
    return 0.5f * Noise(x, y, 4, seed) + 0.3f * Noise(x, y, 8, seed + 1) + 0.2f * Noise(x, y, 16, seed + 2);
}

// t is not limited: beyond 0 to 1 the result runs past the end colours, and WriteTga cuts it off.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Most pictures blend a dark and a light colour by noise. Each noise has its own seed so that two
// textures do not show the same pattern.
void WriteTextures(const fs::path& dir) {
    WriteTga(dir / "grass.tga", 128, [](float u, float v) {
        return Mix({0.22f, 0.45f, 0.15f}, {0.45f, 0.68f, 0.25f}, Fractal(u, v, 1));
    });
    WriteTga(dir / "dirt.tga", 128, [](float u, float v) {
        return Mix({0.45f, 0.33f, 0.2f}, {0.68f, 0.55f, 0.38f}, Fractal(u, v, 2));
    });
    WriteTga(dir / "stone.tga", 128, [](float u, float v) {
        // Four courses of two stones, with odd courses moved by half a stone. In the first course
        // the upright joints are at u = 0 and 0.5, in the second at 0.25 and 0.75.
        const bool joint = std::fmod(v * 4, 1.0f) < 0.06f || std::fmod(u * 2 + (int(v * 4) % 2) * 0.5f, 1.0f) < 0.04f;
        Rgb c = Mix({0.48f, 0.47f, 0.45f}, {0.72f, 0.70f, 0.66f}, Fractal(u, v, 3));
        return joint ? Mix(c, {0.2f, 0.2f, 0.2f}, 0.7f) : c;
    });
    WriteTga(dir / "wood.tga", 128, [](float u, float v) {
        // The sine makes 20 stripes across the width, and the noise bends them so that they look
        // grown.
        const float grain = 0.5f + 0.5f * std::sin((u * 40 + 6 * Noise(u, v, 4, 9)) * 3.1416f);
        return Mix({0.42f, 0.26f, 0.12f}, {0.62f, 0.42f, 0.22f}, grain);
    });
    WriteTga(dir / "crate.tga", 128, [](float u, float v) {
        // Dark along the four edges and on the diagonal, as a frame with a brace.
        const bool frame = u < 0.1f || u > 0.9f || v < 0.1f || v > 0.9f || std::fabs(u - v) < 0.06f;
        const float grain = 0.5f + 0.5f * std::sin((v * 30 + 5 * Noise(u, v, 4, 4)) * 3.1416f);
        Rgb c = Mix({0.55f, 0.38f, 0.18f}, {0.75f, 0.56f, 0.3f}, grain);
        return frame ? Mix(c, {0.3f, 0.18f, 0.08f}, 0.6f) : c;
    });
    WriteTga(dir / "plaster.tga", 128, [](float u, float v) {
        const bool beam = u < 0.05f || u > 0.95f || std::fabs(v - 0.5f) < 0.03f;
        return beam ? Rgb{0.35f, 0.22f, 0.1f} : Mix({0.85f, 0.8f, 0.68f}, {0.95f, 0.92f, 0.82f}, Fractal(u, v, 5));
    });
    WriteTga(dir / "roof.tga", 128, [](float u, float v) {
        // Eight rows of tiles: each grows lighter downward and jumps back to dark at the next,
        // which looks like an overlap.
        const float row = std::fmod(v * 8, 1.0f);
        return Mix({0.55f, 0.18f, 0.12f}, {0.75f, 0.3f, 0.2f}, row * (0.6f + 0.4f * Noise(u, v, 8, 6)));
    });
    WriteTga(dir / "bark.tga", 64, [](float u, float v) {
        // Multiplying u by 4 squeezes the noise sideways into streaks along v. A whole factor
        // keeps the texture tileable.
        return Mix({0.3f, 0.2f, 0.12f}, {0.45f, 0.32f, 0.2f}, Noise(u * 4, v, 8, 7));
    });
    WriteTga(dir / "leaves.tga", 128, [](float u, float v) {
        return Mix({0.1f, 0.35f, 0.12f}, {0.3f, 0.6f, 0.2f}, Fractal(u, v, 8));
    });
    WriteTga(dir / "hills.tga", 256, [](float u, float v) {
        return Mix({0.25f, 0.42f, 0.2f}, {0.42f, 0.55f, 0.28f}, Fractal(u, v, 10));
    });
    WriteTga(dir / "sky.tga", 256, [](float u, float v) {
        // Top: sky with soft clouds; bottom third: far blue mountains.
        Rgb sky = Mix({0.35f, 0.55f, 0.9f}, {0.75f, 0.85f, 0.97f}, v);
        // Halving v stretches the clouds to twice their height.
        const float cloud = Fractal(u, v * 0.5f, 11);
        // Only noise over 0.6 shows as cloud, fading in from there: 0.7 gives a fifth of white and
        // 1 gives four fifths.
        if (cloud > 0.6f) sky = Mix(sky, {1, 1, 1}, (cloud - 0.6f) * 2.0f);
        // 12.566 is two full turns, so the skyline meets itself at the left and right edges. It
        // stays between 0.6 and 0.81 of the height.
        const float ridge = 0.68f + 0.08f * std::sin(u * 12.566f) + 0.05f * Noise(u, 0.3f, 16, 12);
        if (v > ridge) sky = Mix({0.45f, 0.52f, 0.7f}, {0.35f, 0.42f, 0.6f}, (v - ridge) * 3);
        return sky;
    });
    WriteTga(dir / "marker.tga", 8, [](float, float) { return Rgb{1, 0, 1}; });
    WriteTga(dir / "metal.tga", 64, [](float u, float v) {
        return Mix({0.2f, 0.2f, 0.22f}, {0.4f, 0.4f, 0.45f}, Noise(u, v, 8, 13));
    });
    WriteTga(dir / "crystal.tga", 64, [](float u, float v) {
        return Mix({0.4f, 0.7f, 1.0f}, {0.85f, 0.95f, 1.0f}, Noise(u, v, 4, 14));
    });
    WriteTga(dir / "skin.tga", 32, [](float, float) { return Rgb{0.95f, 0.78f, 0.62f}; });
    WriteTga(dir / "cloth_a.tga", 64, [](float u, float v) {
        return Mix({0.2f, 0.3f, 0.65f}, {0.3f, 0.42f, 0.8f}, Noise(u, v, 8, 15));
    });
    WriteTga(dir / "cloth_b.tga", 64, [](float u, float v) {
        return Mix({0.65f, 0.2f, 0.3f}, {0.8f, 0.35f, 0.4f}, Noise(u, v, 8, 16));
    });
    WriteTga(dir / "hair.tga", 32, [](float u, float v) {
        return Mix({0.15f, 0.1f, 0.05f}, {0.3f, 0.2f, 0.1f}, Noise(u, v, 4, 17));
    });
    // The garment sets' cloths: teal, crimson and white, as their pictures.
    const struct {
        int set;
        Rgb dark, light;
    } garbs[] = {{16, {0.05f, 0.4f, 0.4f}, {0.15f, 0.6f, 0.55f}},
                 {12, {0.55f, 0.05f, 0.08f}, {0.8f, 0.15f, 0.15f}},
                 {13, {0.78f, 0.78f, 0.75f}, {0.95f, 0.95f, 0.92f}}};
    for (const auto& g : garbs)
        WriteTga(dir / ("garb_" + std::to_string(g.set) + ".tga"), 32,
                 [&g](float u, float v) { return Mix(g.dark, g.light, Noise(u, v, 4, 18 + g.set)); });
}

// Writes one Ogre material script for both the models and the maps; the names here are those that
// the meshes and the map sources refer to.
void WriteMaterials(const fs::path& file) {
    struct M {
        const char* name;
        const char* texture;
        // lit = false turns lighting off, so the picture shows at its own brightness; glow adds
        // the colour to what lies behind it.
        bool lit = true;
        bool glow = false;
    };
    const M materials[] = {
        {"town101/grass", "grass.tga"},    {"town101/dirt", "dirt.tga"},
        {"town101/stone", "stone.tga"},    {"town101/wood", "wood.tga"},
        {"town101/crate", "crate.tga"},    {"town101/plaster", "plaster.tga"},
        {"town101/roof", "roof.tga"},      {"town101/bark", "bark.tga"},
        {"town101/leaves", "leaves.tga"},  {"town101/hills", "hills.tga"},
        {"town101/sky", "sky.tga", false}, {"town101/marker", "marker.tga"},
        {"town101/metal", "metal.tga"},    {"town101/crystal", "crystal.tga", false, true},
        {"model/skin", "skin.tga"},        {"model/cloth_a", "cloth_a.tga"},
        {"model/cloth_b", "cloth_b.tga"},  {"model/hair", "hair.tga"},
        {"model/weapon", "metal.tga"},
    };
    std::ofstream out(file);
    auto write = [&out](const std::string& name, const std::string& texture, bool lit, bool glow) {
        out << "material " << name << "\n{\n    technique\n    {\n        pass\n        {\n";
        if (!lit)
            out << "            lighting off\n";
        else
            out << "            ambient 0.8 0.8 0.8\n            diffuse 1 1 1\n";
        // Depth is not written, so that one glowing face does not hide another that is drawn after
        // it.
        if (glow) out << "            scene_blend add\n            depth_write off\n";
        out << "            texture_unit\n            {\n                texture " << texture
            << "\n            }\n        }\n    }\n}\n\n";
    };
    for (const auto& m : materials)
        write(m.name, m.texture, m.lit, m.glow);
    // Taken from the same list as the meshes; the picture name matches the one WriteTextures
    // builds.
    for (int set : kGarmentSets)
        write(GarmentMaterial(set), "garb_" + std::to_string(set) + ".tga", true, false);
    // The ground of the temporary floor and a plain red for the path strip fall back on these.
    out << "material Examples/RustySteel\n{\n    technique\n    {\n        pass\n        {\n"
           "            texture_unit\n            {\n                texture metal.tga\n            }\n"
           "        }\n    }\n}\n";
}

// ---- Shared props and models.

// The pets and mounts of pet.dc and petmount.dc: four-legged bodies rigidly skinned to the biped skeleton (a copy of
// its own each), so they play the same motions; the head looks along +z as the players' do. A mount's saddle is the
// bone "Bone02" (at the top of its back), where its rider sits.
Mesh Quadruped(const std::string& skeleton, const std::string& coat, const std::string& detail, float size) {
    Mesh mesh;
    mesh.skeleton = skeleton;
    SubMesh& c = mesh.Sub(coat);
    SubMesh& d = mesh.Sub(detail);
    // The corners are model coordinates, not offsets from a joint as in BipedBody. size therefore
    // scales the boxes, while the skeleton keeps the size of the biped.
    const float s = size;
    AddBox(c, V3{-0.16f, 0.32f, -0.34f} * s, V3{0.16f, 0.6f, 0.34f} * s, 0.5f, 0);   // body
    AddBox(c, V3{-0.12f, 0.52f, 0.28f} * s, V3{0.12f, 0.8f, 0.52f} * s, 0.3f, 2);    // head
    AddBox(d, V3{-0.06f, 0.56f, 0.52f} * s, V3{0.06f, 0.68f, 0.62f} * s, 0.2f, 2);   // muzzle
    AddBox(d, V3{-0.03f, 0.45f, -0.52f} * s, V3{0.03f, 0.55f, -0.34f} * s, 0.2f, 1); // tail
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 0.1f : -0.1f;
        // The front and the hind leg of a side ride the same leg bone and swing together, left
        // against right.
        for (float z : {0.24f, -0.24f})
            AddBox(d, V3{x - 0.04f, 0.0f, z - 0.04f} * s, V3{x + 0.04f, 0.34f, z + 0.04f} * s, 0.2f, 5 + side);
    }
    return mesh;
}

void WritePetsAndMounts(const fs::path& dir, const std::vector<Motion>& motions) {
    // The meshes below refer to these files by their names without the .xml ending.
    for (const char* skeleton : {"PetSkel", "MountSkel"})
        WriteSkeletonXml(dir / (std::string(skeleton) + ".skeleton.xml"), motions);
    WriteMeshXml(dir / "fox.mesh.xml", Quadruped("PetSkel.skeleton", "model/hair", "model/skin", 1.0f));
    WriteMeshXml(dir / "turtle.mesh.xml", Quadruped("PetSkel.skeleton", "town101/stone", "model/cloth_b", 1.2f));
    // At size 2.0 the back is 0.6 x 2 = 1.2 high, exactly the height of the saddle bone: 0.95 +
    // 0.15 + 0.1.
    WriteMeshXml(dir / "401.mesh.xml", Quadruped("MountSkel.skeleton", "town101/plaster", "model/hair", 2.0f));
    WriteMeshXml(dir / "402.mesh.xml", Quadruped("MountSkel.skeleton", "town101/wood", "model/cloth_a", 1.8f));
}

// The treasure box (a chest with a lid and bands, turned by the client) and the treasure item that pops out of it: a
// gem on a one-bone skeleton whose "Sqitem_cj002" spins and bobs it while it appears.
void WriteTreasure(const fs::path& dir) {
    Mesh box;
    AddBox(box.Sub("town101/wood"), {-0.4f, 0, -0.3f}, {0.4f, 0.45f, 0.3f}, 0.5f);
    AddBox(box.Sub("town101/wood"), {-0.42f, 0.45f, -0.32f}, {0.42f, 0.62f, 0.32f}, 0.5f);
    // The bands stand out 0.01 beyond the lid at the front, back and top, so their faces do not
    // flicker against the wood.
    for (float x : {-0.25f, 0.25f})
        AddBox(box.Sub("town101/metal"), {x - 0.04f, -0.01f, -0.33f}, {x + 0.04f, 0.63f, 0.33f}, 0.5f);
    WriteMeshXml(dir / "treasurebox.mesh.xml", box);

    Mesh gem;
    gem.skeleton = "TreasureItemSkel.skeleton";
    // Two open cones meet at y = 0.3, where both have radius 0.25: this one rises to 0.7 and the
    // next starts from its point at -0.1. No caps are needed.
    AddCone(gem.Sub("town101/crystal"), {0, 0.3f, 0}, 0.25f, 0.0f, 0.4f, 6, 1.0f);
    AddCone(gem.Sub("town101/crystal"), {0, -0.1f, 0}, 0.0f, 0.25f, 0.4f, 6, 1.0f);
    WriteMeshXml(dir / "treasureitem.mesh.xml", gem);

    // The lingzhi of the gathering points (item 50001: phyle 0, part 0, mesh 10): a stem under a wide cap.
    Mesh lingzhi;
    AddCone(lingzhi.Sub("town101/bark"), {0, 0, 0}, 0.1f, 0.08f, 0.6f, 6, 1.0f);
    // The first cone is the top of the cap. The second has no height and widens outward, which
    // makes it the ring that closes the cap from below.
    AddCone(lingzhi.Sub("model/hair"), {0, 0.5f, 0}, 0.6f, 0.08f, 0.3f, 12, 1.0f);
    AddCone(lingzhi.Sub("model/hair"), {0, 0.5f, 0}, 0.08f, 0.6f, 0.0f, 12, 1.0f);
    WriteMeshXml(dir / "0_0_10.mesh.xml", lingzhi);

    std::ofstream out(dir / "TreasureItemSkel.skeleton.xml");
    out << "<skeleton>\n<bones>\n<bone id=\"0\" name=\"root\"><position x=\"0\" y=\"0\" z=\"0\"/>"
           "<rotation angle=\"0\"><axis x=\"0\" y=\"1\" z=\"0\"/></rotation></bone>\n</bones>\n<bonehierarchy/>\n"
           "<animations>\n<animation name=\"Sqitem_cj002\" length=\"0.5\">\n<tracks>\n<track bone=\"root\">\n"
           "<keyframes>\n";
    const int keys = 9;
    for (int k = 0; k < keys; ++k) {
        const float t = 0.5f * k / (keys - 1), pi = 3.14159265f;
        // Over half a second the gem rises by 0.3 until key 4, comes back and makes one full turn.
        // The keys are 45 degrees apart; with just the first and last key, both the same
        // orientation, no turn would be seen.
        out << "<keyframe time=\"" << F(t) << "\"><translate x=\"0\" y=\"" << F(0.3f * std::sin(pi * k / (keys - 1)))
            << "\" z=\"0\"/><rotate angle=\"" << F(2 * pi * k / (keys - 1))
            << "\"><axis x=\"0\" y=\"1\" z=\"0\"/></rotate></keyframe>\n";
    }
    out << "</keyframes>\n</track>\n</tracks>\n</animation>\n</animations>\n</skeleton>\n";
}

void WriteModels(const fs::path& dir) {
    // One list feeds all the skeletons written below, so a motion name exists on each of them.
    const auto motions = PlayerMotions();
    WritePetsAndMounts(dir, motions);
    // The files have the same bones and motions and differ in name alone.
    for (const char* skeleton : {"GGSkel", "MMSkel", "HairSkelA", "HairSkelB", "PfSkelA", "PfSkelB", "NpcSkel"})
        WriteSkeletonXml(dir / (std::string(skeleton) + ".skeleton.xml"), motions);

    WriteMeshXml(dir / "GGBody.mesh.xml", BipedBody("GGSkel.skeleton", "model/skin", "model/cloth_a"));
    WriteMeshXml(dir / "MMBody.mesh.xml", BipedBody("MMSkel.skeleton", "model/skin", "model/cloth_b"));
    WriteMeshXml(dir / "npc.mesh.xml", BipedBody("NpcSkel.skeleton", "model/skin", "model/cloth_b"));
    // The village's NPCs (npc.dc): the elder, the smith and the storage keeper.
    WriteMeshXml(dir / "elder.mesh.xml", BipedBody("NpcSkel.skeleton", "model/skin", "model/cloth_b"));
    WriteMeshXml(dir / "smith.mesh.xml", BipedBody("NpcSkel.skeleton", "model/skin", "model/cloth_a"));
    WriteMeshXml(dir / "keeper.mesh.xml", BipedBody("NpcSkel.skeleton", "model/skin", "model/hair"));
    // The breeding dialog's keeper, who stands and talks while a breeding runs.
    WriteMeshXml(dir / "Sqnpc_128.mesh.xml", BipedBody("NpcSkel.skeleton", "model/skin", "model/cloth_a"));
    // The monsters (enemy.dc): a boar, a wolf and the valley's stone guard, on the beast skeleton.
    WriteSkeletonXml(dir / "BeastSkel.skeleton.xml", motions, kBeast);
    WriteMeshXml(dir / "boar.mesh.xml", BeastBody("BeastSkel.skeleton", "model/hair", "model/skin"));
    WriteMeshXml(dir / "wolf.mesh.xml", BeastBody("BeastSkel.skeleton", "model/cloth_a", "model/hair"));
    WriteMeshXml(dir / "golem.mesh.xml", BeastBody("BeastSkel.skeleton", "model/weapon", "model/cloth_b"));
    // Hair on the body's own skeleton shares it; hair on a skeleton of its own plays by itself.
    WriteMeshXml(dir / "HairA.mesh.xml", BipedHair("GGSkel.skeleton", "model/hair"));
    WriteMeshXml(dir / "HairB.mesh.xml", BipedHair("HairSkelB.skeleton", "model/hair"));
    WriteMeshXml(dir / "W_1001.mesh.xml", BipedBody("MMSkel.skeleton", "model/skin", "model/cloth_b"));
    WriteMeshXml(dir / "M_1001.mesh.xml", BipedBody("GGSkel.skeleton", "model/skin", "model/cloth_a"));
    WriteEquipment(dir);

    // 0.8 places the tip bone at the top of the blade. The sword below and the one in
    // WriteEquipment both hang on this skeleton.
    WriteWeaponSkeletonXml(dir / "WeaponSkel.skeleton.xml", 0.8f);
    Mesh sword;
    sword.skeleton = "WeaponSkel.skeleton";
    AddBox(sword.Sub("model/weapon"), {-0.03f, -0.1f, -0.01f}, {0.03f, 0.8f, 0.01f}, 0.5f);
    WriteMeshXml(dir / "sword.mesh.xml", sword);

    // Skill companions: the fireball a spell launches and the ring that spins on the ground.
    Mesh fireball;
    AddSphere(fireball.Sub("town101/crystal"), {0, 0, 0}, 0.18f, 6, 10);
    WriteMeshXml(dir / "fireball.mesh.xml", fireball);
    Mesh ring;
    // Twelve small boxes stand on a circle of radius 1, 30 degrees apart; i = 3 lands at x = 0, z
    // = 1. The boxes keep to the axes and do not turn with the circle.
    for (int i = 0; i < 12; ++i) {
        const float a = 6.2831853f * float(i) / 12.0f;
        const V3 at{1.0f * std::cos(a), 0.02f, 1.0f * std::sin(a)};
        AddBox(ring.Sub("town101/crystal"), at + V3{-0.1f, 0, -0.1f}, at + V3{0.1f, 0.06f, 0.1f}, 0.5f);
    }
    WriteMeshXml(dir / "ring.mesh.xml", ring);

    Mesh sphere;
    // The radius is 1, so the scale of a prop that uses this mesh is its radius.
    AddSphere(sphere.Sub("town101/crystal"), {0, 0, 0}, 1.0f, 8, 12);
    WriteMeshXml(dir / "sphere.mesh.xml", sphere);

    Mesh tree;
    AddCone(tree.Sub("town101/bark"), {0, 0, 0}, 0.22f, 0.16f, 2.2f, 8, 1.0f);
    // The lower crown starts at 1.6, inside the 2.2 high trunk, and the upper one at 2.8, inside
    // the lower, so no open cone end shows a gap.
    AddCone(tree.Sub("town101/leaves"), {0, 1.6f, 0}, 1.4f, 0.0f, 2.4f, 10, 1.5f);
    AddCone(tree.Sub("town101/leaves"), {0, 2.8f, 0}, 1.0f, 0.0f, 1.8f, 10, 1.5f);
    WriteMeshXml(dir / "tree.mesh.xml", tree);

    Mesh ladder;
    SubMesh& wood = ladder.Sub("town101/wood");
    AddBox(wood, {-0.55f, 0, -0.06f}, {-0.45f, 3.4f, 0.06f}, 0.5f);
    AddBox(wood, {0.45f, 0, -0.06f}, {0.55f, 3.4f, 0.06f}, 0.5f);
    for (int i = 0; i < 8; ++i) {
        // Eight rungs from 0.3 to 3.1, 0.4 apart, between rails 3.4 high.
        const float y = 0.3f + i * 0.4f;
        AddBox(wood, {-0.45f, y, -0.04f}, {0.45f, y + 0.07f, 0.04f}, 0.5f);
    }
    WriteMeshXml(dir / "ladder.mesh.xml", ladder);

    Mesh lamp;
    AddBox(lamp.Sub("town101/metal"), {-0.06f, 0, -0.06f}, {0.06f, 2.4f, 0.06f}, 0.5f);
    AddBox(lamp.Sub("town101/crystal"), {-0.18f, 2.4f, -0.18f}, {0.18f, 2.8f, 0.18f}, 0.5f);
    WriteMeshXml(dir / "lamp.mesh.xml", lamp);

    Mesh crystal;
    // Two cones joined at y = 0, so the mesh is centred on its origin and reaches 0.6 up and down.
    AddCone(crystal.Sub("town101/crystal"), {0, 0, 0}, 0.3f, 0.0f, 0.6f, 6, 1.0f);
    AddCone(crystal.Sub("town101/crystal"), {0, -0.6f, 0}, 0.0f, 0.3f, 0.6f, 6, 1.0f);
    WriteMeshXml(dir / "crystal.mesh.xml", crystal);

    WriteTreasure(dir);
}

// ---- Maps.

struct Box {
    std::string material;
    // In map coordinates, lo being the smaller corner. Equal z values tell WriteScene to draw a
    // flat picture and not a box.
    V3 lo, hi;
    // Only WriteWalkGrid reads this; it does not change how the box looks.
    bool solid = false;
};

struct EntityDef {
    std::string name, mesh;
    // Stays zero for boxes and planes, whose vertices already hold map coordinates; props set it.
    V3 position;
    // yaw is in degrees about the y axis; the scale is the same on all three axes.
    float scale = 1, yaw = 0;
    bool cast = false, receive = false;
    std::string animation; // the <animations> element, when any
};

struct Map {
    std::string scene;
    // The corners of the walkable area. WriteWalkGrid takes brx - tlx as the width and tly - bry
    // as the height, so tly has to be the larger y.
    float tlx = 0, tly = 0, brx = 0, bry = 0;
    V3 background{0, 0, 0}, ambient{0.5f, 0.5f, 0.5f};
    std::string terrainLine;
    std::vector<EntityDef> entities;
    // The name links this map to entities: WriteScene writes one mesh file for each key, and the
    // entity of that name loads it.
    std::map<std::string, std::vector<Box>> boxes; // entity → its boxes
    std::vector<std::string> lights;               // XML of each light
};

// An empty part in the middle is kept but one at the end is not: "1,,3" gives three parts and
// "1,2," gives two. Empty text gives none.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by))
        parts.push_back(part);
    return parts;
}

// The numbers are copied as text and not parsed, so only their count is checked here.
std::string Xyz(const char* element, const std::string& csv) {
    const auto p = Split(csv, ',');
    if (p.size() != 3) throw std::runtime_error("expected x,y,z: " + csv);
    return std::string("<") + element + " x=\"" + p[0] + "\" y=\"" + p[1] + "\" z=\"" + p[2] + "\"/>";
}

// Reads one line at a time; the first word says what the line describes. Errors are thrown with
// file name and line number, and main reports them.
Map ReadMap(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    Map map;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The rest of the line after # is a comment, so names cannot contain that sign.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        // number is captured by reference, so the message gives the line being read. The lambda
        // always throws, and code after a call to it does not run.
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + why);
        };
        if (kind == "scene") {
            words >> map.scene;
        } else if (kind == "bounds") {
            words >> map.tlx >> map.tly >> map.brx >> map.bry;
        } else if (kind == "background") {
            words >> map.background.x >> map.background.y >> map.background.z;
        } else if (kind == "ambient") {
            words >> map.ambient.x >> map.ambient.y >> map.ambient.z;
        } else if (kind == "terrain") {
            // Kept as raw text; WriteTerrain takes it apart later. Without such a line the text
            // stays empty and main writes no terrain.
            std::getline(words, map.terrainLine);
        } else if (kind == "box") {
            std::string name;
            Box box;
            words >> name >> box.material >> box.lo.x >> box.lo.y >> box.lo.z >> box.hi.x >> box.hi.y >> box.hi.z;
            if (!words) fail("box needs a name, a material and two corners");
            // The mesh name is the one WriteScene gives to the file it builds from these boxes.
            EntityDef entity{name, name + ".mesh", {}, 1, 0, false, false, ""};
            for (std::string flag; words >> flag;) {
                if (flag == "solid")
                    box.solid = true;
                else if (flag == "cast")
                    entity.cast = true;
                else if (flag == "receive")
                    entity.receive = true;
                else
                    fail("unknown flag " + flag);
            }
            // Boxes with the same name become one entity with one mesh. Only the first creates the
            // entity, so cast and receive count on that line, while solid holds for each box by
            // itself.
            if (map.boxes[name].empty()) map.entities.push_back(entity);
            map.boxes[name].push_back(box);
        } else if (kind == "prop") {
            EntityDef entity;
            words >> entity.name >> entity.mesh >> entity.position.x >> entity.position.y >> entity.position.z >>
                entity.scale >> entity.yaw;
            if (!words) fail("prop needs a name, a mesh, a position, a scale and a yaw");
            std::string flag;
            entity.cast = (words >> flag) && flag == "cast";
            map.entities.push_back(entity);
        } else if (kind == "plane") {
            std::string name, material;
            float x0, y0, x1, y1, z;
            words >> name >> material >> x0 >> y0 >> x1 >> y1 >> z;
            if (!words) fail("plane needs a name, a material, two corners and a depth");
            map.entities.push_back({name, name + ".mesh", {}, 1, 0, false, false, ""});
            // The same z goes into both corners, which marks the box as a plane, and it is never
            // solid.
            map.boxes[name].push_back({material, {x0, y0, z}, {x1, y1, z}, false});
        } else if (kind == "anim") {
            std::string name;
            float length;
            words >> name >> length;
            std::string xml = "<animations><animation length=\"" + F(length) + "\">";
            for (std::string key; words >> key;) {
                // A key such as 0.5:1,2,3 puts the entity at 1,2,3 after half a second.
                const auto colon = key.find(':');
                if (colon == std::string::npos) fail("keys are time:x,y,z");
                xml += "<keyframe time=\"" + key.substr(0, colon) + "\">" + Xyz("position", key.substr(colon + 1)) +
                       "</keyframe>";
            }
            xml += "</animation></animations>";
            // The entity has to be declared above its anim line, as only those read so far are
            // searched.
            bool found = false;
            for (auto& e : map.entities)
                if (e.name == name) e.animation = xml, found = true;
            if (!found) fail("anim for an unknown entity " + name);
        } else if (kind == "light") {
            std::string name, type, on;
            V3 p, c;
            words >> name >> type >> on >> p.x >> p.y >> p.z >> c.x >> c.y >> c.z;
            if (!words) fail("light needs a name, a type, on, a position and a colour");
            // Options can add either attributes or child elements, so the two are collected apart
            // and joined at the end.
            std::string attributes = "name=\"" + name + "\" type=\"" + type + "\" on=\"" + on + "\"";
            std::string children = "<position x=\"" + F(p.x) + "\" y=\"" + F(p.y) + "\" z=\"" + F(p.z) +
                                   "\"/><color r=\"" + F(c.x) + "\" g=\"" + F(c.y) + "\" b=\"" + F(c.z) +
                                   "\"/><specular r=\"" + F(c.x * 0.3f) + "\" g=\"" + F(c.y * 0.3f) + "\" b=\"" +
                                   F(c.z * 0.3f) + "\"/>";
            for (std::string option; words >> option;) {
                // Splits at the first equals sign: cone=30,45 gives hotspot 30 and falloff 45.
                const auto eq = option.find('=');
                const std::string key = option.substr(0, eq), value = option.substr(eq + 1);
                const auto v = Split(value, ',');
                // The number of values is part of the test, so att with three values ends in the
                // error for unknown options below.
                if (key == "att" && v.size() == 4)
                    children += "<attenuation range=\"" + v[0] + "\" constant=\"" + v[1] + "\" linear=\"" + v[2] +
                                "\" quadratic=\"" + v[3] + "\"/>";
                else if (key == "target")
                    children += "<target name=\"" + name + "_target\">" + Xyz("position", value) + "</target>";
                else if (key == "cone" && v.size() == 2)
                    attributes += " hotspot=\"" + v[0] + "\" falloff=\"" + v[1] + "\"";
                else if (key == "shadows")
                    attributes += " CastShadows=\"" + value + "\"";
                else
                    fail("unknown light option " + option);
            }
            map.lights.push_back("<light " + attributes + ">" + children + "</light>");
        } else {
            fail("unknown line kind " + kind);
        }
    }
    // The scene name is required because the .osm, .ent and .cfg files are all named after it.
    if (map.scene.empty()) throw std::runtime_error(file.string() + ": no scene line");
    return map;
}

// Makes the grey height picture and the settings file that refers to it, both from the one terrain
// line.
void WriteTerrain(const fs::path& dir, const Map& map) {
    std::istringstream words(map.terrainLine);
    std::string heightmap, material;
    int size = 0;
    float worldX = 0, worldZ = 0, maxHeight = 0, ox = 0, oy = 0, oz = 0;
    unsigned seed = 0;
    words >> heightmap >> size >> worldX >> worldZ >> maxHeight >> ox >> oy >> oz >> material >> seed;
    // seed is read last, so a missing or malformed word anywhere before it fails this test too.
    if (!words || size < 2)
        throw std::runtime_error("terrain needs: heightmap size worldX worldZ maxHeight x y z material seed");
    // Rolling hills rising toward the back (low rows face the camera).
    WriteTga(dir / (heightmap + ".tga"), size, [&](float u, float v) {
        const float back = 1.0f - v;
        // Noise gives 0.25 to 1 and the slope 0.3 to 1. For a noise of 0.5 the top row gets 0.625
        // and the bottom about 0.19, so the ground never falls to zero.
        const float h = std::fmin(1.0f, (0.25f + 0.75f * Fractal(u, v, seed)) * (0.3f + 0.7f * back));
        return Rgb{h, h, h};
    });
    std::ofstream out(dir / (map.scene + ".cfg"));
    out << "# Hills behind " << map.scene << ": a height field of PageSize × PageSize samples over PageWorldX × "
        << "PageWorldZ, raised to MaxHeight.\n";
    // Four tiles span the page and share their edge samples: a size of 129 gives 128 / 4 + 1 = 33.
    // Sizes of a power of two plus one divide evenly.
    out << "Heightmap.image=" << heightmap << ".tga\nPageSize=" << size << "\nTileSize=" << ((size - 1) / 4 + 1)
        << "\nPageWorldX=" << worldX << "\nPageWorldZ=" << worldZ << "\nMaxHeight=" << maxHeight
        << "\nWorldMaterial=" << material << "\nOrigin=" << ox << " " << oy << " " << oz << "\n";
}

void WriteWalkGrid(const fs::path& file, const Map& map) {
    // The scene control expects trunc((size + 0.5) × 2) cells each way (half a unit per cell).
    const double mapWidth = map.brx - map.tlx, mapHeight = map.tly - map.bry;
    // A map 40 units wide gives (40 + 0.5) x 2 = 81 cells, one more than the 80 half units inside
    // it.
    const int32_t width = int32_t((mapWidth + 0.5) * 2), height = int32_t((mapHeight + 0.5) * 2);
    std::vector<uint8_t> cells(size_t(width) * height, 0);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // Tests the middle of each cell. Column 0 starts at the left edge and row 0 at the
            // top, so y falls as the row grows.
            const float x = map.tlx + (col + 0.5f) * 0.5f, y = map.tly - (row + 0.5f) * 0.5f;
            for (const auto& [name, boxes] : map.boxes)
                for (const auto& b : boxes)
                    if (b.solid && x >= b.lo.x && x <= b.hi.x && y >= b.lo.y && y <= b.hi.y)
                        cells[size_t(row) * width + col] = 1;
        }
    std::ofstream out(file, std::ios::binary);
    // The file is the width and height as 32-bit numbers in the machine's byte order, then one
    // byte per cell, row by row: 1 blocked, 0 free.
    out.write(reinterpret_cast<const char*>(&width), 4);
    out.write(reinterpret_cast<const char*>(&height), 4);
    out.write(reinterpret_cast<const char*>(cells.data()), std::streamsize(cells.size()));
}

// First builds a mesh for each named group of boxes, then writes the scene file that places those
// meshes and the props and adds the lights.
void WriteScene(const fs::path& dir, const Map& map) {
    for (const auto& [name, boxes] : map.boxes) {
        Mesh mesh;
        for (const auto& b : boxes) {
            // An exact comparison works here because a plane line stores one number in both
            // corners.
            if (b.lo.z == b.hi.z) { // an upright plane showing its whole picture once
                SubMesh& sub = mesh.Sub(b.material);
                AddQuad(sub, {b.lo.x, b.lo.y, b.lo.z}, {b.hi.x, b.lo.y, b.lo.z}, {b.hi.x, b.hi.y, b.lo.z},
                        {b.lo.x, b.hi.y, b.lo.z}, 1.0f);
                // AddQuad has set the coordinates by length, which would repeat the picture 20
                // times along a 20 unit edge. These replace them so that it fills the plane once.
                const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                for (int i = 0; i < 4; ++i) {
                    // The quad just added is the last four vertices; counting from the end still
                    // works when several planes share a material.
                    sub.vertices[sub.vertices.size() - 4 + i].u = uv[i][0];
                    sub.vertices[sub.vertices.size() - 4 + i].v = uv[i][1];
                }
            } else
                AddBox(mesh.Sub(b.material), b.lo, b.hi, 2.0f);
        }
        WriteMeshXml(dir / (name + ".mesh.xml"), mesh);
    }
    std::ofstream out(dir / (map.scene + ".osm"));
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene_main_node>\n";
    out << "  <bkgcolor r=\"" << F(map.background.x) << "\" g=\"" << F(map.background.y) << "\" b=\""
        << F(map.background.z) << "\"/>\n";
    out << "  <lightColor r=\"" << F(map.ambient.x) << "\" g=\"" << F(map.ambient.y) << "\" b=\"" << F(map.ambient.z)
        << "\"/>\n  <entities>\n";
    const float pi = 3.14159265f;
    for (const auto& e : map.entities) {
        out << "    <entity name=\"" << e.name << "\" filename=\"" << e.mesh << "\" CastShadows=\""
            << (e.cast ? "yes" : "no") << "\" ReceiveShadows=\"" << (e.receive ? "yes" : "no") << "\">";
        out << "<position x=\"" << F(e.position.x) << "\" y=\"" << F(e.position.y) << "\" z=\"" << F(e.position.z)
            << "\"/>";
        // A turn about y is the quaternion (0, sin(yaw/2), 0, cos(yaw/2)), and dividing by 360
        // instead of 180 gives that half angle. A yaw of 90 writes 0.70711 for both y and w.
        const float half = e.yaw * pi / 360;
        out << "<rotation x=\"0\" y=\"" << F(std::sin(half)) << "\" z=\"0\" w=\"" << F(std::cos(half)) << "\"/>";
        out << "<scale x=\"" << F(e.scale) << "\" y=\"" << F(e.scale) << "\" z=\"" << F(e.scale) << "\"/>";
        // The animation text is empty for an entity without an anim line and then adds nothing.
        out << e.animation << "</entity>\n";
    }
    out << "  </entities>\n  <lights>\n";
    for (const auto& l : map.lights)
        out << "    " << l << "\n";
    out << "  </lights>\n</scene_main_node>\n";
}

} // namespace

// Textures, materials and models do not depend on the maps, so a call without map sources still
// writes them.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: meshgen <output media folder> <map source>...\n";
        return 2;
    }
    try {
        const fs::path media = argv[1];
        const fs::path models = media / "models", scene = media / "scene", textures = media / "textures";
        // Output streams do not create folders, and a failed open is not reported by the writers,
        // so the folders have to exist first.
        for (const auto& d : {models, scene, textures})
            fs::create_directories(d);
        WriteTextures(textures);
        WriteMaterials(textures / "sample.material");
        WriteModels(models);
        for (int i = 2; i < argc; ++i) {
            const Map map = ReadMap(argv[i]);
            WriteScene(scene, map);
            // Named after the scene line and not the source file, so two sources with the same
            // scene name would overwrite each other.
            WriteWalkGrid(scene / (map.scene + ".ent"), map);
            if (!map.terrainLine.empty()) WriteTerrain(scene, map);
        }
    } catch (const std::exception& e) {
        // A bad map source ends the run with code 1, which lets the build stop; files written
        // before it stay on disk.
        std::cerr << "meshgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
