/*
 * Checks the reflection data of ATestReflected and the object system beneath it: properties,
 * functions called by name, class lineage, the order in which classes are built, and object
 * lifetime. Most tests fetch the class through StaticClass, look up a property or function by
 * name, act through it and then compare with the plain C++ members. Class objects are shared by
 * the whole program and built once, while instances come from NewObject and are released with
 * DestroyObject in the test that made them. Wrong calls by name end the process, so they run as
 * death tests.
 */
#include "engine/object/CompiledIn.h"
#include "engine/object/FunctionParams.h"
#include "tests/support/TestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// One expected property. Kind is spelled from the outside in: "array:object:Actor" is an array
// whose elements are object references to Actor.
struct FPropertyCase
{
    const char* Name;
    const char* Kind;
    uint64 Flags;
};

TEST(Reflection, PropertyKindsAndFlagsComeFromTheMembers)
{
    const FPropertyCase Cases[] = {
        {"Speed", "float", CPF_Edit | CPF_BlueprintVisible},
        {"Offset", "struct:Vector", CPF_Edit | CPF_DisableEditOnInstance},
        {"Part", "object:TestComponent",
         CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_InstancedReference |
             CPF_ExportObject},
        {"Friends", "array:object:Actor", CPF_Edit},
        {"PawnClass", "class:Pawn", CPF_Edit | CPF_DisableEditOnInstance},
        {"bSecret", "bool", CPF_Protected},
    };
    UClass* Class = ATestReflected::StaticClass();
    // Stops the test on a different count, since the loop below indexes both lists with the same
    // I. Cases must therefore follow the class's property order.
    ASSERT_EQ(Class->GetProperties().size(), std::size(Cases));
    for (size_t I = 0; I < std::size(Cases); ++I)
    {
        const FProperty& P = *Class->GetProperties()[I];
        SCOPED_TRACE(Cases[I].Name);
        EXPECT_EQ(P.Name, Cases[I].Name);
        EXPECT_EQ(P.GetKindName(), Cases[I].Kind);
        // Compared as a whole, so an extra flag fails just as a missing one does.
        EXPECT_EQ(P.PropertyFlags, Cases[I].Flags);
    }
}

TEST(Reflection, PropertiesReadAndWriteTheLiveObject)
{
    auto* Object = NewObject<ATestReflected>();
    UClass* Class = Object->GetClass();
    *Class->FindPropertyByName("Speed")->ContainerPtrToValuePtr<float>(Object) = 12.5f;
    EXPECT_EQ(Object->Speed, 12.5f);

    FProperty* Friends = Class->FindPropertyByName("Friends");
    void* Array = Friends->ContainerPtrToValuePtr(Object);
    Friends->ArrayAddDefaulted(Array);
    // The array is handled without its C++ type: Friends supplies the address of element 0 and
    // Inner, the property describing one element, writes the pointer there.
    Friends->Inner->SetObjectValue(Friends->ArrayElement(Array, 0), Object);
    ASSERT_EQ(Object->Friends.Num(), 1);
    EXPECT_EQ(Object->Friends[0], Object);

    FProperty* PawnClass = Class->FindPropertyByName("PawnClass");
    EXPECT_TRUE(PawnClass->AcceptsObject(ACharacter::StaticClass()));
    // PawnClass takes Pawn and what derives from it. Actor lies above Pawn, so it is refused.
    EXPECT_FALSE(PawnClass->AcceptsObject(AActor::StaticClass()));
    DestroyObject(Object);
}

TEST(Reflection, ProcessEventPassesParametersInOrderAndReturnsTheResult)
{
    auto* Object = NewObject<ATestReflected>();
    UFunction* Combine = Object->FindFunction("Combine");
    ASSERT_NE(Combine, nullptr);

    FFunctionParams Params(Combine);
    ASSERT_TRUE(Params.Set<float>("A", 1.5f));
    ASSERT_TRUE(Params.Set<FVector>("B", FVector(10, 20, 30)));
    ASSERT_TRUE(Params.Set<AActor*>("C", Object));
    // A refused Set returns false and leaves the parameter alone: LastA is still 1.5 after the
    // call.
    EXPECT_FALSE(Params.Set<bool>("A", true)) << "a value of the wrong kind must be refused";
    Params.Call(Object);

    EXPECT_EQ(Object->LastA, 1.5f);
    EXPECT_EQ(Object->LastB, FVector(10, 20, 30));
    EXPECT_EQ(Object->LastC, Object);
    // The result is stored among the parameters under the name ReturnValue. Here it equals A plus
    // the three components of B: 1.5 + 10 + 20 + 30.
    EXPECT_EQ(*Params.Find<float>("ReturnValue"), 61.5f);

    const FVector Scaled = CallFunctionByName<FVector>(Object, "Scale", FVector(1, 2, 3), 2.0f);
    EXPECT_EQ(Scaled, FVector(2, 4, 6));

    // The null element checks that an array returned by value keeps its empty places.
    Object->Friends.Add(nullptr);
    Object->Friends.Add(Object);
    const TArray<AActor*> Copy = CallFunctionByName<TArray<AActor*>>(Object, "GetFriends");
    EXPECT_EQ(Copy, Object->Friends);

    FHitResult Hit;
    Hit.Time = 0.25f;
    CallFunctionByName(Object, "Touch", Hit);
    EXPECT_EQ(Object->LastHitTime, 0.25f);
    CallFunctionByName(Object, "Poke");
    EXPECT_EQ(Object->Pokes, 1);
    DestroyObject(Object);
}

TEST(Reflection, FunctionDescriptionsFollowTheSignature)
{
    UClass* Class = ATestReflected::StaticClass();
    UFunction* Scale = Class->FindFunctionByName("Scale");
    ASSERT_NE(Scale, nullptr);
    // The return value counts as a parameter in this list, so two arguments and a result make
    // three. The argument count in the error messages of BadCalls leaves it out.
    ASSERT_EQ(Scale->GetParams().size(), 3u);
    EXPECT_EQ(Scale->GetParams()[0]->Name, "V");
    EXPECT_EQ(Scale->GetParams()[1]->GetKindName(), "float");
    const FProperty* Result = Scale->GetReturnProperty();
    ASSERT_NE(Result, nullptr);
    EXPECT_EQ(Result->Name, "ReturnValue");
    EXPECT_TRUE(Result->HasAnyPropertyFlags(CPF_ConstParm)) << "declared const FVector";
    EXPECT_EQ(Scale->FunctionFlags, uint32(FUNC_Native | FUNC_Final | FUNC_Public));

    const UFunction* Touch = Class->FindFunctionByName("Touch");
    // Any one of the flags given is enough for this check, unlike the exact comparison of
    // FunctionFlags above.
    EXPECT_TRUE(Touch->GetParams()[0]->HasAnyPropertyFlags(CPF_ConstParm | CPF_ReferenceParm));
    EXPECT_TRUE(Touch->HasAnyFunctionFlags(FUNC_Private));
    EXPECT_TRUE(Class->FindFunctionByName("GetFriends")->HasAnyFunctionFlags(FUNC_Const));
    EXPECT_TRUE(Class->FindFunctionByName("Combine")->HasAnyFunctionFlags(FUNC_BlueprintCallable));
    EXPECT_TRUE(Class->FindFunctionByName("Poke")->HasAnyFunctionFlags(FUNC_Protected));

    std::vector<FName> Table;
    for (const auto& Entry : Class->GetNativeFunctionTable())
    {
        Table.push_back(Entry.Name);
    }
    EXPECT_EQ(Table, (std::vector<FName>{"Combine", "GetFriends", "Poke", "Scale", "Touch"}))
        << "the table is alphabetical whatever the registration block's order";
    std::vector<FName> Reflected;
    for (const UFunction* Function : Class->GetFunctions())
    {
        Reflected.push_back(Function->GetName());
    }
    EXPECT_EQ(Reflected, (std::vector<FName>{"Combine", "Scale", "GetFriends", "Touch", "Poke"}))
        << "reflection keeps the registration block's order";
    // Looking up an unknown name just gives null, whereas CallFunctionByName treats it as fatal.
    EXPECT_EQ(Class->FindFunctionByName("Missing"), nullptr);
}

// Both hooks may be called any number of times and in either order. They return the same class,
// its property list stays at six, and the default object is made only once.
TEST(Reflection, AccessorsAndConstructionHooksBuildOnce)
{
    EXPECT_EQ(ATestReflected::StaticClass(), ATestReflected::StaticClass());
    UClass* Constructed = ATestReflected::StaticConstructClass();
    EXPECT_EQ(Constructed, ATestReflected::StaticClass());
    EXPECT_EQ(ATestReflected::StaticConstructClass(), Constructed);
    EXPECT_EQ(Constructed->GetProperties().size(), 6u)
        << "a second hook call must not add reflection data again";
    EXPECT_EQ(Constructed->GetDefaultObject(), Constructed->GetDefaultObject());
    EXPECT_TRUE(Constructed->GetDefaultObject()->HasAnyFlags(RF_ClassDefaultObject));
}

TEST(Reflection, ClassesKnowTheirPlaceAndLineage)
{
    UClass* Class = ATestReflected::StaticClass();
    // The path is the package, a dot and the class name without its C++ prefix letter.
    EXPECT_EQ(Class->GetPathName(), "/Script/SkarnetTests.TestReflected");
    EXPECT_EQ(Class->GetSuperClass(), AActor::StaticClass());
    EXPECT_EQ(Class->ClassConfigName, "Engine") << "inherited from the actor class";
    EXPECT_EQ(Class->ClassWithin, UObject::StaticClass());
    EXPECT_EQ(Class->GetClass(), UClass::StaticClass());
    EXPECT_TRUE(Class->IsChildOf(UObject::StaticClass()));
    EXPECT_FALSE(AActor::StaticClass()->IsChildOf(Class));
    EXPECT_TRUE(AGameMode::StaticClass()->HasAnyClassFlags(CLASS_Transient));
    EXPECT_TRUE(ACharacter::StaticClass()->ClassConfigName == "Game");
}

// One question to IsChildOf and its answer. What is printed on failure, and Base may be null.
struct FLineageCase
{
    const char* What;
    const UClass* Class;
    const UClass* Base;
    bool bIsChild;
};

// IsChildOf has to give the same answers whether or not a class has its chain of supers recorded.
// The table covers recorded chains, a class without one and a null base. The loop at the end
// covers chains too long for the record.
TEST(Reflection, AClassIsAChildOfItselfAndOfEveryClassAboveIt)
{
    UPackage* Package = UPackage::FindOrCreate("/Game/Tests/BP_Lineage");
    UClass* Blueprint = CreateContentClass(Package, "BP_Lineage_C", ATestReflected::StaticClass());
    UClass* Grandchild = CreateContentClass(Package, "BP_LineageChild_C", Blueprint);
    // Made without the class makers: no chain of supers is recorded for it.
    auto* Loose = new UClass(FObjectInitializer(nullptr, Package, "LooseClass", RF_Public));
    // Only the link to the super is set, so the ancestors of Loose can be found only by following
    // SuperClass.
    Loose->SuperClass = Grandchild;
    const FLineageCase Cases[] = {
        {"itself", Grandchild, Grandchild, true},
        {"its parent", Grandchild, Blueprint, true},
        {"a native ancestor", Grandchild, AActor::StaticClass(), true},
        {"the root", Grandchild, UObject::StaticClass(), true},
        {"a native class's super", ATestReflected::StaticClass(), AActor::StaticClass(), true},
        {"a class is no child of its child", Blueprint, Grandchild, false},
        {"nor of a class of another branch", Grandchild, APawn::StaticClass(), false},
        {"nor of one as deep as it", APawn::StaticClass(), ATestReflected::StaticClass(), false},
        {"nor of one deeper", AActor::StaticClass(), Grandchild, false},
        {"nor of no class", Grandchild, nullptr, false},
        {"a class without a chain, of its ancestors", Loose, AActor::StaticClass(), true},
        {"a class without a chain, of itself", Loose, Loose, true},
        {"a class without a chain, of another branch", Loose, APawn::StaticClass(), false},
        {"no class is a child of one without a chain", Grandchild, Loose, false},
    };
    for (const FLineageCase& Case : Cases)
    {
        EXPECT_EQ(Case.Class->IsChildOf(Case.Base), Case.bIsChild) << Case.What;
    }
    DestroyObject(Loose);

    // Content classes on content classes, deeper than a class's own record of its chain holds.
    std::vector<UClass*> Line = {Grandchild};
    // Line ends up with 31 classes, each the parent of the next, with Grandchild at index 0.
    for (int32 Depth = 0; Depth < 30; ++Depth)
    {
        Line.push_back(
            CreateContentClass(Package, FName("BP_Deep" + std::to_string(Depth) + "_C"), Line.back()));
    }
    for (size_t Lower = 0; Lower < Line.size(); Lower += 3)
    {
        for (size_t Upper = 0; Upper < Line.size(); Upper += 2)
        {
            // A smaller index is nearer the root, so Line[3] is a child of Line[0] and Line[2] but
            // not of Line[4]. The strides of 3 and 2 meet at multiples of 6, where a class is
            // compared with itself.
            EXPECT_EQ(Line[Lower]->IsChildOf(Line[Upper]), Upper <= Lower) << Lower << " of " << Upper;
        }
        EXPECT_TRUE(Line[Lower]->IsChildOf(UObject::StaticClass())) << Lower;
        EXPECT_FALSE(Line[Lower]->IsChildOf(APawn::StaticClass())) << Lower;
    }
}

// One call that must end the process. Name becomes part of the test's name, so it may hold only
// letters, digits and underscores and must be unique. Message is a regular expression, which
// allows for the varying number in an object's name.
struct FBadCallCase
{
    const char* Name;
    std::function<void(ATestReflected*)> Call;
    /// What the fatal error must say.
    const char* Message;
};

const FBadCallCase BadCalls[] = {
    {"TooManyArguments", [](ATestReflected* O) { CallFunctionByName(O, "Poke", 1.0f); },
     "Fatal: calling Poke on TestReflected_[0-9]+: it takes 0 parameters, given 1"},
    {"TooFewArguments", [](ATestReflected* O) { CallFunctionByName(O, "Scale", FVector(1, 2, 3)); },
     "Fatal: calling Scale on .*: it takes 2 parameters, given 1"},
    {"WrongKind", [](ATestReflected* O) { CallFunctionByName<float>(O, "Combine", 1.0f, 2.0f, O); },
     "Fatal: calling Combine on .*: parameter B is struct:Vector, given float"},
    {"NoSuchFunction", [](ATestReflected* O) { CallFunctionByName(O, "Missing"); },
     "Fatal: TestReflected_[0-9]+ has no function Missing"},
};

// The test framework finds this overload by the argument's type and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const FBadCallCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CallFunctionByNameDeathTest : public testing::TestWithParam<FBadCallCase>
{
};

// The call runs in a child process, so the parent's Object is unharmed and is still released
// afterwards. The threadsafe style starts the test program again for the child instead of
// continuing from a plain fork.
TEST_P(CallFunctionByNameDeathTest, SaysWhatWentWrongBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* Object = NewObject<ATestReflected>();
    EXPECT_DEATH(GetParam().Call(Object), GetParam().Message);
    DestroyObject(Object);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallFunctionByNameDeathTest, testing::ValuesIn(BadCalls),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Shared by the two wrappers below, which are passed as plain function pointers and so cannot
// capture a log of their own. It lives as long as the program, so a test must clear it first.
std::vector<std::string>& BuildLog()
{
    static std::vector<std::string> Log;
    return Log;
}

template <class T>
UClass* LoggedStaticClass()
{
    BuildLog().push_back("class " + std::string(*T::StaticClass()->GetName()));
    return T::StaticClass();
}

// Takes the name through StaticClass directly, so looking it up adds no "class" line to the log.
template <class T>
UClass* LoggedConstructClass()
{
    BuildLog().push_back("reflection " + std::string(*T::StaticClass()->GetName()));
    return T::StaticConstructClass();
}

// The log records the calls to the hooks and not the building itself, so the result is the same
// even if earlier tests have already built these classes. Build must go through the whole list
// with the first hook before it calls the second on any entry.
TEST(Reflection, TheRegistryBuildsEveryClassObjectBeforeAnyReflectionData)
{
    // The engine's classes and each module's go through this one build: a class's reflection may
    // name a class later in its list.
    const FCompiledInClass Classes[] = {
        {&LoggedStaticClass<ATestReflected>, &LoggedConstructClass<ATestReflected>},
        {&LoggedStaticClass<UTestComponent>, &LoggedConstructClass<UTestComponent>},
    };
    BuildLog().clear();
    const std::vector<UClass*> Built = FCompiledInRegistry::Build(Classes);
    EXPECT_EQ(Built, (std::vector<UClass*>{ATestReflected::StaticClass(), UTestComponent::StaticClass()}));
    EXPECT_EQ(BuildLog(), (std::vector<std::string>{"class TestReflected", "class TestComponent",
                                                    "reflection TestReflected", "reflection TestComponent"}));
}

TEST(Objects, NewObjectSubobjectsIsAAndCast)
{
    auto* Object = NewObject<ATestReflected>();
    EXPECT_TRUE(Object->IsA<AActor>());
    EXPECT_FALSE(Object->IsA<APawn>());
    EXPECT_EQ(Cast<AActor>(Object), Object);
    EXPECT_EQ(Cast<APawn>(Object), nullptr);
    // The cast to UObject* gives the null a type, so that Cast can be chosen; a null goes in and a
    // null comes out.
    EXPECT_EQ(Cast<AActor>(static_cast<UObject*>(nullptr)), nullptr);

    ASSERT_NE(Object->Part, nullptr);
    EXPECT_EQ(Object->Part->GetOuter(), Object);
    EXPECT_EQ(Object->Part->GetName(), "Part");
    EXPECT_TRUE(Object->Part->HasAnyFlags(RF_DefaultSubObject));
    EXPECT_EQ(Object->Part->GetOwner(), Object);

    // Counted while Object and its Part both exist, so destroying the one must lower the number by
    // two. Neither pointer may be used after that.
    const int32 Before = FObjectRegistry::NumObjects();
    DestroyObject(Object);
    EXPECT_EQ(FObjectRegistry::NumObjects(), Before - 2) << "the sub-object goes with its owner";
}
} // namespace
