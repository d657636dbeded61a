/*
 * Holds the built-in library as JavaScript source: constants declared with var, functions with
 * their listed usage and description, and trigonometric functions in a radian form and a degree
 * form. The accessors hand out the static tables as spans. functionNames and trigonometricNames
 * collect the names the scripts define, using declaredNames to find top-level declarations, and
 * trigonometricSet builds one script for an angle mode. Many scripts call others by name (pow, ln,
 * sqrt, fact, floor, ceil, hcf, dms, atanB, sinh, cosh, tanh). Those calls resolve only when run,
 * so the scripts they call must be loaded before a dependent function is used.
 */
#include "engine/BuiltinLibrary.h"

#include <QRegularExpression>

#include <array>

namespace BuiltinLibrary {

namespace {

// Each entry pairs a name, a one-statement var script that defines that name, and a description.
// Lowercase twins such as ln10 and sqrt1_2 define the same value under a second name. The array
// bound is the entry count: more initializers than the bound do not compile, and fewer leave
// value-initialized entries that constants() still hands out.
constexpr std::array<Constant, 54> constantTable{{
    {u"sqrt7", uR"js(var sqrt7=Math.pow(7,0.5))js", u"square root of seven"},
    {u"LN10", uR"js(var LN10=Math.LN10)js", u"the natural logarithm of 10"},
    {u"ln10", uR"js(var ln10=Math.LN10)js", u"the natural logarithm of 10"},
    {u"LN2", uR"js(var LN2=Math.LN2)js", u"the natural logarithm of 2"},
    {u"ln2", uR"js(var ln2=Math.LN2)js", u"the natural logarithm of 2"},
    {u"LOG10_E", uR"js(var LOG10_E=Math.LOG10E)js", u"the base-10 logarithm of e"},
    {u"log10_e", uR"js(var log10_e=Math.LOG10E)js", u"the base-10 logarithm of e"},
    {u"LOG2_E", uR"js(var LOG2_E=Math.LOG2E)js", u"the base-2 logarithm of e"},
    {u"log2_e", uR"js(var log2_e=Math.LOG2E)js", u"the base-2 logarithm of e"},
    {u"PI", uR"js(var PI=Math.PI)js", u"the ratio of a circle's circumference to its diameter, Archimedes' constant"},
    {u"SQRT1_2", uR"js(var SQRT1_2=Math.SQRT1_2)js", u"square root of 1/2"},
    {u"sqrt1_2", uR"js(var sqrt1_2=Math.SQRT1_2)js", u"square root of 1/2"},
    {u"SQRT2", uR"js(var SQRT2=Math.SQRT2)js", u"Pythagoras' constant, square root of two"},
    {u"sqrt3", uR"js(var sqrt3=Math.pow(3,0.5))js", u"Theodorus' constant, square root of three"},
    {u"sqrt5", uR"js(var sqrt5=Math.pow(5,0.5))js", u"square root of five"},
    {u"c_F", uR"js(var c_F=2.80777024202851936522150118655777293)js", u"Fransen-Robinson constant"},
    {u"c_P2", uR"js(var c_P2=2.29558714939263807403429804918949039)js", u"Parabolic constant"},
    {u"c_Omega", uR"js(var c_Omega=0.56714329040978387299996866221035555)js", u"Omega constant"},
    {u"c_Y", uR"js(var c_Y=0.57721566490153286060651209008240243)js", u"Euler-Mascheroni constant"},
    {u"c_phi", uR"js(var c_phi=1.61803398874989484820458683436563811)js", u"Golden ratio"},
    {u"c_rho", uR"js(var c_rho=1.32471795724474602596090885447809734)js", u"Plastic constant"},
    {u"c_beta_star", uR"js(var c_beta_star=0.70258)js", u"Embree-Trefethen constant"},
    {u"c_delta", uR"js(var c_delta=4.66920160910299067185320382046620161)js", u"Feigenbaum constant"},
    {u"c_alpha", uR"js(var c_alpha=2.50290787509589282228390287321821578)js", u"Feigenbaum constant"},
    {u"c_C2", uR"js(var c_C2=0.66016181584686957392781211001455577)js", u"Twin prime constant"},
    {u"c_M1", uR"js(var c_M1=0.26149721284764278375542683860869585)js", u"Meissel-Mertens constant"},
    {u"c_B2", uR"js(var c_B2=1.9021605823)js", u"Brun's constant for twin primes"},
    {u"c_B4", uR"js(var c_B4=0.8705883800)js", u"Brun's constant for prime quadruplets"},
    {u"c_sigma", uR"js(var c_sigma=0.35323637185499598454)js", u"Hafner-Sarnak-McCurley constant"},
    {u"c_KC", uR"js(var c_KC=0.91596559417721901505460351493238411)js", u"Catalan's constant"},
    {u"c_KL", uR"js(var c_KL=0.76422365358922066299069873125009232)js", u"Landau-Ramanujan constant"},
    {u"c_KV", uR"js(var c_KV=1.13198824)js", u"Viswanath's constant"},
    {u"c_mu", uR"js(var c_mu=1.45136923488338105028396848589202744)js", u"Ramanujan-Soldner constant"},
    {u"c_EB", uR"js(var c_EB=1.60669515241529176378330152319092458)js", u"Erdos-Borwein constant"},
    {u"c_beta", uR"js(var c_beta=0.28016949902386913303)js", u"Bernstein's constant"},
    {u"c_lambdaGKW", uR"js(var c_lambdaGKW=0.30366300289873265859744812190155623)js", u"Gauss-Kuzmin-Wirsing constant"},
    {u"c_LambdaBN", uR"js(var c_LambdaBN=-2.7E-9)js", u"de Bruijn-Newman constant (2000)"},
    {u"c_lambdaGD", uR"js(var c_lambdaGD=0.62432998854355087099293638310083724)js", u"Golomb-Dickman constant"},
    {u"c_Cahen", uR"js(var c_Cahen=0.6434105463)js", u"Cahen's constant"},
    {u"c_Ll", uR"js(var c_Ll=0.66274341934918158097474209710925290)js", u"Laplace limit"},
    {u"c_Alladi", uR"js(var c_Alladi=0.8093940205)js", u"Alladi-Grinstead constant"},
    {u"c_LambdaL", uR"js(var c_LambdaL=1.0986858055)js", u"Lengyel's constant"},
    {u"c_Levy", uR"js(var c_Levy=3.27582291872181115978768188245384386)js", u"Levy's constant"},
    {u"c_zeta3", uR"js(var c_zeta3=1.20205690315959428539973816151144999)js", u"Apery's constant"},
    {u"c_theta", uR"js(var c_theta=1.30637788386308069046861449260260571)js", u"Mills' constant"},
    {u"c_Backhouse", uR"js(var c_Backhouse=1.45607494858268967139959535111654356)js", u"Backhouse's constant"},
    {u"c_Porter", uR"js(var c_Porter=1.4670780794)js", u"Porter's constant"},
    {u"c_Lieb", uR"js(var c_Lieb=1.5396007178)js", u"Lieb's square ice constant"},
    {u"c_Niven", uR"js(var c_Niven=1.70521114010536776428855145343450816)js", u"Niven's constant"},
    {u"c_Kappa", uR"js(var c_Kappa=2.58498175957925321706589358738317116)js", u"Sierpinski's constant"},
    {u"c_Khinchin", uR"js(var c_Khinchin=2.68545200106530644530971483548179569)js", u"Khinchin's constant"},
    {u"sqrt2", uR"js(var sqrt2=Math.SQRT2)js", u"Pythagoras' constant, square root of two"},
    {u"e", uR"js(var e=Math.E)js", u"Napier's constant, or Euler's number, base of Natural logarithm"},
    {u"pi", uR"js(var pi=Math.PI)js", u"the ratio of a circle's circumference to its diameter, Archimedes' constant"},
}};

// Each entry holds the usage as listed in the catalogue, a description, and a script or null.
// Fourteen entries are null, the sin through atanC entries, because trigonometricSet defines those
// names in the current angle mode. log(x) is also null, because the log(x,y) script covers it: an
// omitted y compares equal to null, so one argument gives the base-10 logarithm. angle and polth
// call atanB, so they work only once a trigonometric set has been loaded.
constexpr std::array<Function, 65> functionTable{{
    {u"sin(x)", u"sine", nullptr},
    {u"cos(x)", u"cosine", nullptr},
    {u"tan(x)", u"tangent", nullptr},
    {u"cot(x)", u"cotangent", nullptr},
    {u"sec(x)", u"secant", nullptr},
    {u"csc(x)", u"cosecant", nullptr},
    {u"asin(x)", u"arc sine", nullptr},
    {u"acos(x)", u"arc cosine", nullptr},
    {u"atan(x)", u"arc tangent", nullptr},
    {u"acot(x)", u"arc cotangent", nullptr},
    {u"asec(x)", u"arc secant", nullptr},
    {u"acsc(x)", u"arc cosecant", nullptr},
    {u"atanB(x,y)", u"arc tangent using rect. coords. (x,y)", nullptr},
    {u"atanC(x,y)", u"the complementary angle of arc tangent using rect. coords. (x,y)", nullptr},
    {u"rad(x)", u"convert degree to radian", uR"js(function rad(x){return x*Math.PI/180})js"},
    {u"deg(x)", u"convert radian to degree", uR"js(function deg(x){return x*180/Math.PI})js"},
    {u"degs(d,m,s)", u"convert degrees with minutes and seconds to degrees only", uR"js(function degs(x,y,z){return x+y/60+z/3600})js"},
    {u"sinh(x)", u"hyperbolic sine", uR"js(function sinh(x){return (pow(Math.E,x)-pow(Math.E,-x))/2})js"},
    {u"cosh(x)", u"hyperbolic cosine", uR"js(function cosh(x){return (pow(Math.E,x)+pow(Math.E,-x))/2})js"},
    {u"tanh(x)", u"hyperbolic tangent", uR"js(function tanh(x){return sinh(x)/cosh(x)})js"},
    {u"coth(x)", u"hyperbolic cotangent", uR"js(function coth(x){return 1/tanh(x)})js"},
    {u"sech(x)", u"hyperbolic secant", uR"js(function sech(x){return 1/cosh(x)})js"},
    {u"csch(x)", u"hyperbolic cosecant", uR"js(function csch(x){return 1/sinh(x)})js"},
    {u"asinh(x)", u"inverse hyperbolic sine", uR"js(function asinh(x){return ln(x+sqrt(x*x+1))})js"},
    {u"acosh(x)", u"inverse hyperbolic cosine", uR"js(function acosh(x){return ln(x+sqrt(x*x-1))})js"},
    {u"atanh(x)", u"inverse hyperbolic tangent", uR"js(function atanh(x){return 0.5*ln((1+x)/(1-x))})js"},
    {u"acoth(x)", u"inverse hyperbolic cotangent", uR"js(function acoth(x){return 0.5*ln((x+1)/(x-1))})js"},
    {u"asech(x)", u"inverse hyperbolic secant", uR"js(function asech(x){return ln((1+sqrt(1-x*x))/x)})js"},
    {u"acsch(x)", u"inverse hyperbolic cosecant", uR"js(function acsch(x){if(x>0){return ln((1+sqrt(1+x*x))/x)}else{if(x<0){return ln((1-sqrt(1+x*x))/x)}}})js"},
    {u"angle(x,y)", u"polar angle of rec. coord. (x,y)", uR"js(function angle(x,y){return atanB(x,y)})js"},
    {u"radial(x,y)", u"radial coordinate of rec. coord. (x,y)", uR"js(function radial(x,y){return pow((x*x+y*y),0.5)})js"},
    {u"polth(x,y)", u"polar angle of rec. coord. (x,y)", uR"js(function polth(x,y){return atanB(x,y)})js"},
    {u"polr(x,y)", u"radial coordinate of rec. coord. (x,y)", uR"js(function polr(x,y){return pow((x*x+y*y),0.5)})js"},
    {u"recx(x,th)", u"x-coordinate of ploar coord. (r,θ)", uR"js(function recx(x,y){return x*cos(y)})js"},
    {u"recy(x,th)", u"y-coordinate of ploar coord. (r,θ)", uR"js(function recy(x,y){return x*sin(y)})js"},
    {u"abs(x)", u"absolute", uR"js(function abs(x){return Math.abs(x)})js"},
    {u"ceil(x)", u"ceiling function", uR"js(function ceil(x){return Math.ceil(x)})js"},
    {u"floor(x)", u"entier function", uR"js(function floor(x){return Math.floor(x)})js"},
    {u"exp(x)", u"exponential function", uR"js(function exp(x){return Math.exp(x)})js"},
    {u"log(x)", u"common logarithm", nullptr},
    {u"log(x,y)", u"logarithm of x to the base y", uR"js(function log(x,y){if(y==null){return Math.log(x)/Math.log(10)}else{return Math.log(x)/Math.log(y)}})js"},
    {u"ln(x)", u"natural logarithm", uR"js(function ln(x){return Math.log(x)})js"},
    {u"max(x,y)", u"maximum", uR"js(function max(x,y){return Math.max(x,y)})js"},
    {u"min(x,y)", u"minimum", uR"js(function min(x,y){return Math.min(x,y)})js"},
    {u"random(x)", u"random number", uR"js(function random(x){return Math.random(x)})js"},
    {u"sqrt(x)", u"square root", uR"js(function sqrt(x){return Math.sqrt(x)})js"},
    {u"sqr(x)", u"square root", uR"js(function sqr(x){return Math.sqrt(x)})js"},
    {u"cbrt(x)", u"cube root", uR"js(function cbrt(x){return Math.pow(x,(1/3))})js"},
    {u"cbr(x)", u"cube root", uR"js(function cbr(x){return Math.pow(x,(1/3))})js"},
    {u"pow(x,y)", u"exponentiation, x^y", uR"js(function pow(x,y){return Math.pow(x,y)})js"},
    {u"fact(x)", u"factorial", uR"js(function fact(x){if((x==0)||(x==1)){return 1}else{return (x*fact(x-1))}})js"},
    {u"permute(x,y)", u"permutation, xPy", uR"js(function permute(x,y){return fact(x)/fact(x-y)})js"},
    {u"combine(x,y)", u"combination, xCy", uR"js(function combine(x,y){return permute(x,y)/fact(y)})js"},
    {u"mod(x,y)", u"modulo operation of (x/y)", uR"js(function mod(x,y){return x%y})js"},
    {u"quot(x,y)", u"quotient of (x/y)", uR"js(function quot(x,y){if((x/y)>=0){return floor(x/y)}else{return ceil(x/y)}})js"},
    {u"round(x)", u"rounding", uR"js(function round(x){return Math.round(x)})js"},
    {u"bin(d)", u"convert a positive decimal number to a binary number", uR"js(function bin(x){return x.toString(2);})js"},
    {u"dec(b)", u"convert a positive binary number to a decimal number", uR"js(function dec(x){x=x.toString(10);var tmp=0;pos_tmp=x.search(/\./);if (pos_tmp==-1){for(i=0;i<x.length;i++){tmp=tmp+x.charAt(i)*Math.pow(2,x.length-i-1)};return tmp;}else{for(i=0;i<x.length;i++){if(i<pos_tmp){tmp=tmp+x.charAt(i)*Math.pow(2,pos_tmp-i-1)};if(i>pos_tmp){tmp=tmp+x.charAt(i)*Math.pow(2,pos_tmp-i)}};return tmp;}})js"},
    {u"xor(d1,d2)", u"logical operation, exclusive OR", uR"js(function xor(x,y){return x^y})js"},
    {u"and(d1,d2)", u"logical operation, AND", uR"js(function and(x,y){return x&y;})js"},
    {u"or(d1,d2)", u"logical operation, OR", uR"js(function or(x,y){return x|y;})js"},
    {u"not(d)", u"logical operation, NOT", uR"js(function not(x){return ~x;})js"},
    {u"gcd(x,y)", u"greatest common divisor", uR"js(function hcf(x,y){var gcd=1;if(x>y){x=x+y; y=x-y; x=x-y;};if ((y==(Math.round(y/x))*x)){gcd=x}else{for(var i=Math.round(x/2);i>1;i=i-1){if((x==(Math.round(x/i))*i))if((y==(Math.round(y/i))*i)){gcd=i;i=-1;}}}  return gcd;})js"
                                              // listed as gcd, defined as hcf (which lcm calls): both names work
                                              uR"js(function gcd(x,y){return hcf(x,y);})js"},
    {u"lcm(x,y)", u"least common multiplier", uR"js(function lcm(x,y){var cm=1;var f=hcf(x,y);cm=x*y/f;return cm;})js"},
    {u"dms(d)", u"convert degrees to degrees with minutes and seconds, then return results to dmsD, dmsM, dmsS", uR"js(function dms(x){if (x>=0){dmsD=floor(x);dmsM=floor((x-floor(x))*60);dmsS=((x-floor(x))*60-floor((x-floor(x))*60))*60;return x;}else{x=-x;dmsD=-floor(x);dmsM=-floor((x-floor(x))*60);dmsS=-((x-floor(x))*60-floor((x-floor(x))*60))*60;return -x;}})js"},
}};

// Loading order: the inverse functions first, then the direct ones.
constexpr std::array<TrigonometricFunction, 14> trigonometricTable{{
    {u"asin", uR"js(function asin(x){dms(Math.asin(x)*180/Math.PI);return Math.asin(x);})js", uR"js(function asin(x){dms(Math.asin(x)*180/Math.PI);return Math.asin(x)*180/Math.PI;})js"},
    {u"acos", uR"js(function acos(x){dms(Math.acos(x)*180/Math.PI);return Math.acos(x);})js", uR"js(function acos(x){dms(Math.acos(x)*180/Math.PI);return Math.acos(x)*180/Math.PI;})js"},
    {u"atan", uR"js(function atan(x){dms(Math.atan(x)*180/Math.PI);return Math.atan(x);})js", uR"js(function atan(x){dms(Math.atan(x)*180/Math.PI);return Math.atan(x)*180/Math.PI;})js"},
    {u"acot", uR"js(function acot(x){dms(Math.atan(1/x)*180/Math.PI);return atan(1/x);})js", uR"js(function acot(x){dms(atan(1/x));return atan(1/x);})js"},
    {u"asec", uR"js(function asec(x){dms(Math.acos(1/x)*180/Math.PI);return acos(1/x);})js", uR"js(function asec(x){dms(acos(1/x));return acos(1/x);})js"},
    {u"acsc", uR"js(function acsc(x){dms(Math.asin(1/x)*180/Math.PI);return asin(1/x);})js", uR"js(function acsc(x){dms(asin(1/x));return asin(1/x);})js"},
    {u"atanB", uR"js(function atanB(x,y){dms(Math.atan2(y,x)*180/Math.PI);return Math.atan2(y,x);})js", uR"js(function atanB(x,y){dms(Math.atan2(y,x)*180/Math.PI);return Math.atan2(y,x)*180/Math.PI;})js"},
    {u"atanC", uR"js(function atanC(x,y){dms(Math.atan2(x,y)*180/Math.PI);return Math.atan2(x,y);})js", uR"js(function atanC(x,y){dms(Math.atan2(x,y)*180/Math.PI);return Math.atan2(x,y)*180/Math.PI;})js"},
    {u"sin", uR"js(function sin(x){return Math.sin(x);})js", uR"js(function sin(x){return Math.sin(x*Math.PI/180);})js"},
    {u"cos", uR"js(function cos(x){return Math.cos(x);})js", uR"js(function cos(x){return Math.cos(x*Math.PI/180);})js"},
    {u"tan", uR"js(function tan(x){return Math.tan(x);})js", uR"js(function tan(x){return Math.tan(x*Math.PI/180);})js"},
    {u"cot", uR"js(function cot(x){return 1/Math.tan(x);})js", uR"js(function cot(x){return 1/Math.tan(x*Math.PI/180);})js"},
    {u"sec", uR"js(function sec(x){return 1/Math.cos(x);})js", uR"js(function sec(x){return 1/Math.cos(x*Math.PI/180);})js"},
    {u"csc", uR"js(function csc(x){return 1/Math.sin(x);})js", uR"js(function csc(x){return 1/Math.sin(x*Math.PI/180);})js"},
}};

} // namespace

// The span views static storage, so it stays valid for the whole program and lists entries in
// table order.
std::span<const Constant> constants()
{
    return constantTable;
}

// Includes the entries whose script is null, so a caller that evaluates scripts must skip those,
// as functionNames does.
std::span<const Function> functions()
{
    return functionTable;
}

// Each entry carries a name, a radian script and a degree script; trigonometricSet chooses between
// the last two.
std::span<const TrigonometricFunction> trigonometric()
{
    return trigonometricTable;
}

// Lists, in order of appearance, the names the script declares with function or var at brace depth
// zero; declarations inside a body are left out. For example, the gcd entry's script is function
// hcf(x,y){var gcd=1;...} followed by function gcd(x,y){...}. The scan yields hcf, then gcd, and
// skips the inner var gcd because the depth there is 1.
QStringList declaredNames(const QString &script)
{
    // \G anchors each attempt at the offset given to match, so a declaration is found only when it
    // starts exactly at the current character. Group 1 takes a function name and group 2 a var
    // name. The pattern is static, so it is compiled once.
    static const QRegularExpression declaration(
        QStringLiteral(R"(\G(?:function\s+([A-Za-z_$][\w$]*)|var\s+([A-Za-z_$][\w$]*)))"));
    QStringList names;
    // Counts braces opened and not yet closed; only characters at depth zero are tried as the
    // start of a declaration.
    int depth = 0;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            --depth;
        } else if (depth == 0) {
            const QRegularExpressionMatch match = declaration.match(script, i);
            if (match.hasMatch()) {
                // A match fills only one of the two groups, so hasCaptured(1) tells the function
                // form from the var form.
                names << (match.hasCaptured(1) ? match.captured(1) : match.captured(2));
                // Skips past the name, so it is not scanned again. For var sqrt7=..., capturedEnd
                // is 9; i becomes 8 and the loop's ++i resumes at 9, the = sign.
                i = match.capturedEnd() - 1;
            }
        }
    }
    // An empty script, or one with no top-level declaration, gives an empty list.
    return names;
}

// Gives the names the function scripts actually define, which can differ from the listed usage:
// the gcd entry yields hcf and gcd, and log comes only from the log(x,y) entry.
QStringList functionNames()
{
    QStringList names;
    for (const Function &function : functionTable) {
        // A null script defines nothing here and is skipped.
        if (function.script)
            names << declaredNames(QString::fromUtf16(function.script));
    }
    return names;
}

// The fourteen names in table order, inverse functions first; trigonometricSet defines exactly
// these in every accepted mode.
QStringList trigonometricNames()
{
    QStringList names;
    for (const TrigonometricFunction &function : trigonometricTable)
        names << QString::fromUtf16(function.name);
    return names;
}

// Builds one script that defines all fourteen trigonometric functions for an angle mode. R takes
// the radian scripts, D the degree scripts, and G the degree scripts with every 180 turned into
// 200. So in G, sin becomes Math.sin(x*Math.PI/200) and asin returns Math.asin(x)*200/Math.PI. The
// mode must match exactly: any other string, including lowercase or empty, returns an empty string
// before anything is built.
QString trigonometricSet(const QString &mode)
{
    // The two flags never hold together; when neither is set and the check below passes, the mode
    // is D.
    const bool radians = mode == u"R";
    const bool grads = mode == u"G";
    if (!radians && !grads && mode != u"D")
        return QString();
    QString set;
    for (const TrigonometricFunction &function : trigonometricTable) {
        // R uses the radian script; D and G both start from the degree script.
        QString text = QString::fromUtf16(radians ? function.radians : function.degrees);
        // The replacement is textual across the whole script, so it also reaches the expressions
        // handed to dms.
        if (grads)
            text.replace(QStringLiteral("180"), QStringLiteral("200"));
        // The scripts are joined with no separator; each ends in a closing brace, so the result is
        // a run of adjacent function declarations in table order.
        set += text;
    }
    return set;
}

} // namespace BuiltinLibrary
