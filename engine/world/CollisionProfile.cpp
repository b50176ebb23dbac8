/*
 * Turns a fixed table of rows into the shared collision profiles, and settles how two bodies
 * respond to each other. Table() converts the rows once, through MakeProfile, and every lookup
 * reads that one array. A body instance stores a pointer into it rather than a copy, so picking a
 * profile by name costs one search and later reads cost none. Row order matters: NoCollision() and
 * Get() go by position.
 */
#include "engine/world/CollisionProfile.h"

namespace
{
constexpr ECollisionResponse I = ECR_Ignore;
constexpr ECollisionResponse O = ECR_Overlap;
constexpr ECollisionResponse B = ECR_Block;

struct FProfileRow
{
    const char* Name;
    ECollisionEnabled::Type Enabled;
    ECollisionChannel ObjectType;
    // WorldStatic, WorldDynamic, Pawn, Visibility, Camera, PhysicsBody, Vehicle, Destructible
    ECollisionResponse Responses[ECC_MAX];
};

// A character's mesh overlaps at most: its capsule is the body that collides.
constexpr FProfileRow Rows[] = {
    {"NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, {I, I, I, I, I, I, I, I}},
    {"BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, {B, B, B, B, B, B, B, B}},
    {"OverlapAll", ECollisionEnabled::QueryOnly, ECC_WorldStatic, {O, O, O, O, O, O, O, O}},
    {"BlockAllDynamic", ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, {B, B, B, B, B, B, B, B}},
    {"OverlapAllDynamic", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, {O, O, O, O, O, O, O, O}},
    {"Pawn", ECollisionEnabled::QueryAndPhysics, ECC_Pawn, {B, B, B, I, B, B, B, B}},
    {"CharacterMesh", ECollisionEnabled::QueryOnly, ECC_Pawn, {O, O, I, I, I, O, I, O}},
    {"Projectile", ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, {B, B, B, I, I, B, B, B}},
};
constexpr int32 NumRows = static_cast<int32>(sizeof(Rows) / sizeof(Rows[0]));
// Without this check, a row missing from Table() would compile and leave a default-constructed
// profile at the end of the array, which Find could not match by the row's name.
static_assert(NumRows == 8, "Table() builds one profile per row: add the new row there too");

FCollisionProfile MakeProfile(const FProfileRow& Row)
{
    FCollisionProfile Profile;
    Profile.Name = Row.Name;
    Profile.CollisionEnabled = Row.Enabled;
    Profile.ObjectType = Row.ObjectType;
    for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
    {
        Profile.Responses[Channel] = Row.Responses[Channel];
    }
    return Profile;
}

/// Built on first use: default objects of components look profiles up while the engine starts.
const FCollisionProfile* Table()
{
    // A function-local static is built once and lives until the program ends, so pointers handed
    // out by Find stay good for every body that keeps one.
    static const FCollisionProfile Profiles[NumRows] = {
        MakeProfile(Rows[0]), MakeProfile(Rows[1]), MakeProfile(Rows[2]), MakeProfile(Rows[3]),
        MakeProfile(Rows[4]), MakeProfile(Rows[5]), MakeProfile(Rows[6]), MakeProfile(Rows[7]),
    };
    return Profiles;
}
} // namespace

// Takes the smaller enum value, which relies on Ignore < Overlap < Block. For "Projectile" against
// "CharacterMesh", the projectile blocks Pawn but the mesh only overlaps WorldDynamic, so the
// result is ECR_Overlap. The result is the same whichever side asks.
ECollisionResponse FCollisionProfile::GetMutualResponse(const FCollisionProfile& Other) const
{
    // Comes before the responses are compared: a PhysicsOnly body is ignored here even if its row
    // blocks everything.
    if (!IsQueryEnabled() || !Other.IsQueryEnabled())
    {
        return ECR_Ignore;
    }
    const ECollisionResponse Mine = GetResponseToChannel(Other.ObjectType);
    const ECollisionResponse Theirs = Other.GetResponseToChannel(ObjectType);
    return Mine < Theirs ? Mine : Theirs;
}

const FCollisionProfile* FCollisionProfiles::Find(const FName& Name)
{
    for (int32 Index = 0; Index < NumRows; ++Index)
    {
        if (Table()[Index].Name == Name)
        {
            return &Table()[Index];
        }
    }
    return nullptr;
}

const FCollisionProfile& FCollisionProfiles::NoCollision()
{
    // Relies on "NoCollision" being the first row.
    return Table()[0];
}

int32 FCollisionProfiles::Num()
{
    return NumRows;
}

const FCollisionProfile& FCollisionProfiles::Get(int32 Index)
{
    return Table()[Index];
}

FBodyInstance::FBodyInstance()
{
    SetCollisionProfileName("BlockAll");
}

void FBodyInstance::SetCollisionProfileName(const FName& InCollisionProfileName)
{
    CollisionProfileName = InCollisionProfileName;
    const FCollisionProfile* Found = FCollisionProfiles::Find(InCollisionProfileName);
    bProfileKnown = Found != nullptr;
    // Never left null, because GetCollisionProfile dereferences it unchecked.
    Profile = Found ? Found : &FCollisionProfiles::NoCollision();
}
