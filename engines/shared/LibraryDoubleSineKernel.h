#pragma once

// The four-lane kernel of the library's double-precision sine (LibraryDoubleSineLanes.h), for code
// that inlines it into its own AVX2 and FMA functions. Include it only from files compiled with
// -ffp-contract=off: the library's routine fuses some products with sums and not others, every
// fused multiply-add below stands where it has one, and no other product may be fused.
#include "LaneGroups.h"

#include <bit>
#include <cmath>
#include <cstdint>

// The lanes reproduce the GNU C library's own sine (its FMA build); with any other maths library
// (MinGW's on Windows) they would disagree with std::sin, so they stay off.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__GLIBC__)
#include <immintrin.h>
#define KYV_DOUBLE_SINE_LANES 1
#endif

namespace kyvsuite
{
// Internal linkage: each including file keeps its own copy, built with its own (contract-free) flags.
namespace
{
#if KYV_DOUBLE_SINE_LANES

    namespace doublesine
    {
        // The library's table of sin and cos at i / 128 for i < 110, each as a leading double and
        // the small correction that follows it: sin, sin correction, cos, cos correction. The
        // values are the library's to the bit (its source, checked against the running library).
        constexpr double sinCosOfEighths[110][4] {
        { 0.0, 0.0, 0x1.0000000000000p+0, 0.0 },
        { 0x1.fffeaaaaeeeefp-8, -0x1.e45e2ec67b77cp-62, 0x1.fffc000155552p-1, 0x1.f4a01a0196daep-55 },
        { 0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0777p-63, 0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55 },
        { 0x1.7ff7001033255p-6, 0x1.efe2b51527336p-64, 0x1.ffdc006bff7e6p-1, 0x1.ae6dae86977bdp-55 },
        { 0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55 },
        { 0x1.3feb2b12d45d5p-5, 0x1.4ec54203d1c11p-60, 0x1.ff9c03414a7bap-1, 0x1.991f4be6c59bfp-57 },
        { 0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56 },
        { 0x1.bfc6d78586dacp-5, 0x1.8e4fd03dbf236p-62, 0x1.ff3c0c8103a31p-1, 0x1.4856dbddc0e66p-56 },
        { 0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55 },
        { 0x1.1fc343d808befp-4, -0x1.f3d32e6f3be4fp-58, 0x1.febc222a8ef9fp-1, 0x1.7934934f54c77p-58 },
        { 0x1.3facb12d1755bp-4, -0x1.921915299468cp-58, 0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57 },
        { 0x1.5f911fd10b737p-4, -0x1.0184f02be9102p-58, 0x1.fe1c4c3c873ebp-1, -0x1.5a9c9057c4a02p-60 },
        { 0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55 },
        { 0x1.9f4902d55d1f9p-4, 0x1.2696d7eac1dc1p-58, 0x1.fd5c94b43e000p-1, -0x1.2e768cb4f92f9p-57 },
        { 0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57 },
        { 0x1.dee6f16c1cce6p-4, -0x1.50f8e2fb71673p-59, 0x1.fc7d078d1bc88p-1, 0x1.075d2447db685p-55 },
        { 0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55 },
        { 0x1.0f3378ddd71d1p-3, 0x1.d8468724f0f9ep-57, 0x1.fb7db2bfe0695p-1, 0x1.21dadf4f65ab1p-55 },
        { 0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58 },
        { 0x1.2ee285e4ab88fp-3, -0x1.e4d0f05dee058p-57, 0x1.fa5ea641c36f2p-1, 0x1.04da6ed17cc7cp-59 },
        { 0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55 },
        { 0x1.4e7ea4dc5f27bp-3, 0x1.949db2ac072fcp-58, 0x1.f91ff40374d01p-1, -0x1.7d03f4d3a9e4cp-57 },
        { 0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55 },
        { 0x1.6e05dc05a4d4cp-3, -0x1.32c5c8b81c940p-66, 0x1.f7c1afeffde24p-1, -0x1.8f55bc47540b1p-56 },
        { 0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55 },
        { 0x1.8d7632efaa944p-3, -0x1.20fa262cbb953p-57, 0x1.f643efeb82acdp-1, 0x1.6b00ac1fe28acp-56 },
        { 0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d5p-57 },
        { 0x1.accdb297a0765p-3, -0x1.9883b57d6cdebp-58, 0x1.f4a6cbd1e3a79p-1, 0x1.13df0edaebb57p-55 },
        { 0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57 },
        { 0x1.cc0a6588289a3p-3, -0x1.868d09bc87c6bp-57, 0x1.f2ea5d753ffedp-1, 0x1.cc4215f56d583p-55 },
        { 0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57, 0x1.f20073086649fp-1, 0x1.b940416c1984bp-56 },
        { 0x1.eb2a57f8ae5a3p-3, -0x1.0be06af572cebp-57, 0x1.f10ec09c5873bp-1, 0x1.d9072762c1283p-55 },
        { 0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55 },
        { 0x1.0515cbf65155cp-2, -0x1.9b8c29dfd8ec8p-56, 0x1.ef141300d2f26p-1, -0x1.2aa1b08ded372p-55 },
        { 0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b5p-56, 0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59 },
        { 0x1.14861aa94ddebp-2, -0x1.be881b5b615a4p-57, 0x1.ecfa744d5efa1p-1, -0x1.56d0a4af541d0p-58 },
        { 0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff5p-56, 0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55 },
        { 0x1.23e52111aaf36p-2, -0x1.4f080334eff18p-56, 0x1.eac2061bbaf4fp-1, 0x1.2c1d53e94658dp-57 },
        { 0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55 },
        { 0x1.3331e94049f87p-2, 0x1.e0cb6b40c302cp-56, 0x1.e86aebf29a9edp-1, 0x1.9397afdbb58a7p-55 },
        { 0x1.3ad129769d3d8p-2, 0x1.03d5504878398p-63, 0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55 },
        { 0x1.426b7e69ee697p-2, -0x1.f09c75705c59fp-56, 0x1.e5f54b436e9d0p-1, 0x1.7eb0fd02fc8bcp-55 },
        { 0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56, 0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55 },
        { 0x1.5190ecf68a77ap-2, 0x1.b357155eef0f3p-56, 0x1.e3614b680d6a5p-1, -0x1.27793aa015237p-56 },
        { 0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636cp-58 },
        { 0x1.60a1429078775p-2, 0x1.b1fd80ba89133p-58, 0x1.e0af15a03dbcep-1, 0x1.fe8e702771ae6p-58 },
        { 0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55 },
        { 0x1.6f9b8e33a0255p-2, 0x1.42bc14ee9da0dp-56, 0x1.ddded50f228d6p-1, -0x1.e80c8d42ba2bfp-57 },
        { 0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58 },
        { 0x1.7e7ee03c86d4ep-2, -0x1.b63bcdabf5af2p-56, 0x1.daf0b6b888e83p-1, 0x1.a249e2b5e5ceap-55 },
        { 0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56, 0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55 },
        { 0x1.8d4a4a774992fp-2, 0x1.44a02ea766326p-56, 0x1.d7e4e97e17b4ap-1, -0x1.3b770352bed94p-57 },
        { 0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.d653f073e4040p-1, -0x1.76236434bec37p-55 },
        { 0x1.9bfce02e80510p-2, 0x1.09e39a320b0a4p-56, 0x1.d4bb9e1c619e0p-1, 0x1.f34bb77858f61p-55 },
        { 0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56 },
        { 0x1.aa95b63a09277p-2, -0x1.6293eb13c0381p-57, 0x1.d1750727d94f0p-1, 0x1.0d52b1ec1a48ep-55 },
        { 0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55 },
        { 0x1.b913e30dbac43p-2, -0x1.e38ad2f6c3ff1p-56, 0x1.ce115909a82e5p-1, 0x1.1f139bb31109ap-55 },
        { 0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57 },
        { 0x1.c7767ec7fd19ep-2, -0x1.eb14d1a3d5826p-58, 0x1.ca90c9fc67d0bp-1, -0x1.46a81485e3462p-57 },
        { 0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56 },
        { 0x1.d5bca34047661p-2, 0x1.28a44a75fc29cp-56, 0x1.c6f39208be53bp-1, -0x1.741dbfbaadb42p-55 },
        { 0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57 },
        { 0x1.e3e56c1582a69p-2, -0x1.0a4821099f88fp-58, 0x1.c339eb01ddd81p-1, -0x1.caaf5ee82c5c0p-55 },
        { 0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58, 0x1.c1528065b7d50p-1, -0x1.892111312e828p-55 },
        { 0x1.f1eff6bc4f97bp-2, 0x1.17212f8a7525cp-56, 0x1.bf641081e7536p-1, 0x1.b7bd71628a9a1p-55 },
        { 0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56 },
        { 0x1.ffdb628d2f57ap-2, 0x1.f4a992e905b6ap-57, 0x1.bb723fe630f32p-1, 0x1.72bd2452d0a39p-56 },
        { 0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58 },
        { 0x1.06d3686946e5bp-1, 0x1.3f5ae4538ff1bp-55, 0x1.b764b84b704c2p-1, -0x1.f5848c21b389bp-55 },
        { 0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.b553a410c104ep-1, 0x1.8ff7947027a16p-58 },
        { 0x1.0da8b26b5672ep-1, -0x1.a58def0bee909p-55, 0x1.b33bba89c8948p-1, 0x1.ea6a51d1f6ca9p-55 },
        { 0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56 },
        { 0x1.146d21f8b7f82p-1, 0x1.bf9535e2739a8p-56, 0x1.aef78930bd275p-1, -0x1.f836279746f94p-56 },
        { 0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57, 0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55 },
        { 0x1.1b204acb02fddp-1, -0x1.f190c70cbb5ffp-58, 0x1.aa98688308913p-1, -0x1.b83d607cd5070p-63 },
        { 0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57 },
        { 0x1.21c1c1b0394cfp-1, 0x1.e5b324b23aa31p-58, 0x1.a61e9e72586afp-1, 0x1.58330e2fd453fp-55 },
        { 0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55 },
        { 0x1.28511c917a067p-1, -0x1.01df1d9a16b70p-55, 0x1.a18a729aee445p-1, 0x1.95e25736c0358p-60 },
        { 0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55, 0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55 },
        { 0x1.2ecdf279a3082p-1, 0x1.d3557e0e7e37ep-55, 0x1.9cdc2e3f25e5cp-1, 0x1.3f99112993f62p-55 },
        { 0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55 },
        { 0x1.3537db9be0367p-1, 0x1.b327e7af040f0p-57, 0x1.98141c42e1310p-1, 0x1.d1ff80488f08dp-55 },
        { 0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55 },
        { 0x1.3b8e715a2840ap-1, -0x1.97653a7d2f07bp-56, 0x1.93328926d9e92p-1, -0x1.bb77003600cdap-55 },
        { 0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58, 0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56 },
        { 0x1.41d14e4ba6790p-1, 0x1.4608fd287ecf5p-55, 0x1.8e37c303d9ad1p-1, -0x1.463a4b53d4bf8p-57 },
        { 0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55 },
        { 0x1.48000e431159fp-1, -0x1.b194a7463ed10p-55, 0x1.89241985d871fp-1, 0x1.c48d9c413ed84p-55 },
        { 0x1.4b0fc46aab761p-1, 0x1.0da05738cc59ap-61, 0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56 },
        { 0x1.4e1a4e54ed51bp-1, -0x1.a492f89b7c76ap-55, 0x1.83f7dde701ca0p-1, -0x1.152cf609bc6e8p-59 },
        { 0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57 },
        { 0x1.541facddbb724p-1, 0x1.232c28520d391p-56, 0x1.7eb362eaa1488p-1, 0x1.a1d65a4a5959fp-58 },
        { 0x1.571a6966d59b3p-1, 0x1.c843b4d0fb198p-58, 0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57 },
        { 0x1.5a0fc98813a12p-1, -0x1.d82e2b7d4227bp-55, 0x1.7956fcd7f6543p-1, -0x1.ab276e9d45ae4p-55 },
        { 0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57 },
        { 0x1.5fea4552a9e57p-1, 0x1.0b6cef7ee20b7p-55, 0x1.73e30174efba1p-1, -0x1.5d3ae3d94ad5fp-57 },
        { 0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55 },
        { 0x1.65aec2963e755p-1, 0x1.126f96b71053cp-55, 0x1.6e57c800cf55ep-1, 0x1.60286dedbd0a6p-55 },
        { 0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56 },
        { 0x1.6b5ce50b7821ap-1, -0x1.5d5158f702e0fp-57, 0x1.68b5a92eb6253p-1, -0x1.9a91ad985f89cp-55 },
        { 0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56, 0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58 },
        { 0x1.70f451d0a8c40p-1, 0x1.97ede3885770dp-57, 0x1.62fcff20191c7p-1, 0x1.d9143895756efp-57 },
        { 0x1.73b7680dea578p-1, -0x1.2248306dc12a2p-56, 0x1.6018526f563dfp-1, 0x1.46ca5e0e432d0p-55 },
        { 0x1.7674af6f7b524p-1, 0x1.e9d3f94ac84a8p-56, 0x1.5d2e255f1f17ap-1, 0x1.0314104c8892bp-55 },
        { 0x1.792c1d0041d52p-1, -0x1.abf05eeb354ebp-55, 0x1.5a3e839824077p-1, 0x1.428aa2759be62p-55 },
        { 0x1.7bdda5e28b3c2p-1, 0x1.ad1197ccd0393p-59, 0x1.574978d8e83f2p-1, 0x1.f4714af282d23p-55 },
        { 0x1.7e893f5037959p-1, 0x1.0eefbaa650c4cp-55, 0x1.544f10f592ca5p-1, -0x1.e7ae8e6c7a62fp-55 },
        { 0x1.812ede9ae4ba4p-1, -0x1.7830adf402ddap-55, 0x1.514f57d7bf3dap-1, 0x1.47a108073c259p-56 },
        };

        // The cosine form reads the same row as the sine form, in another order and with two signs
        // flipped; a second copy of the table, rearranged so, lets both forms read one layout.
        // Row i: sin, sin correction, cos, cos correction (sine form); row 110 + i: cos,
        // cos correction, -sin, -sin correction (cosine form). Negation is exact.
        struct alignas (32) Row
        {
            double v[4];
        };

        struct Rows
        {
            Row row[220];
        };

        constexpr Rows makeRows() noexcept
        {
            Rows r {};
            for (int i = 0; i < 110; ++i)
            {
                const auto& t = sinCosOfEighths[i];
                r.row[i] = { { t[0], t[1], t[2], t[3] } };
                r.row[110 + i] = { { t[2], t[3], -t[0], -t[1] } };
            }
            return r;
        }

        alignas (32) constexpr Rows rows = makeRows();
    } // namespace doublesine

    // The library's sine for |x| < 105414350, four lanes, in round-to-nearest (the default; the
    // library forces it, these lanes do not). The library picks one of five ways by |x|; each lane
    // is brought to the one general form the library uses after its argument reduction, a sine or
    // cosine of b + db (b the leading part, db a tiny correction) in quadrant n:
    //   |x| < 2^-26:              the result is x itself;
    //   |x| < 0.85546875:         sine form of x + 0 (n = 0);
    //   |x| < 2.42626476...:      cosine form of (pi/2 - |x|) + pi/2's low part, sign of x;
    //   |x| < 105414350:          x reduced by the nearest multiple n of pi/2 into b + db, then
    //                             the sine form (n even) or the cosine form (n odd), negated if n & 2.
    // The forms are computed across the lanes and each lane's own is selected, so each lane
    // performs exactly the library's operations on its way (the fused ones where the library fuses,
    // in its order). The sine form is a short Taylor series where |b| < 0.126 and the table sum
    // elsewhere; the cosine form is always the table sum.
    //
    // anyAngle: every double is accepted; lanes of 105414350 or more in magnitude, infinities and
    // NaNs are marked in slow, for the caller to give to the library. Without it the caller
    // promises 0 <= x <= 2 pi (the double nearest 2 pi included; +0 and subnormals too), and the
    // sign of x and the library's slow way are not looked at (slow stays 0).
    template <bool anyAngle>
    [[gnu::target ("avx2,fma")]] inline __m256d doubleSineOf (__m256d x, int& slow) noexcept
    {
        const __m256d signBit = _mm256_set1_pd (-0.0);
        const __m256d ax = anyAngle ? _mm256_andnot_pd (signBit, x) : x;

        // The library compares the upper half of |x|'s bits with these bounds (their lower halves
        // are zero), the same as comparing |x| with them as doubles. NaNs fail every comparison.
        const __m256d tiny = _mm256_cmp_pd (ax, _mm256_set1_pd (0x1p-26), _CMP_LT_OQ);
        const __m256d nearZero = _mm256_cmp_pd (ax, _mm256_set1_pd (0x1.b6p-1), _CMP_LT_OQ);
        const __m256d nearHalfPi = _mm256_cmp_pd (ax, _mm256_set1_pd (0x1.368fdp+1), _CMP_LT_OQ);
        __m256d reducible {};
        if constexpr (anyAngle)
        {
            reducible = _mm256_cmp_pd (ax, _mm256_set1_pd (0x1.921fbp+26), _CMP_LT_OQ);
            slow = _mm256_movemask_pd (reducible) ^ 0xf;
        }
        else
            slow = 0;

        // Reduction by the nearest multiple of pi/2, pi/2 in four parts; n is in the low bits of t.
        // The library fuses the first product with its sum and each later product with the
        // difference it is taken from.
        const __m256d toInt = _mm256_set1_pd (0x1.8p52);
        const __m256d t = _mm256_fmadd_pd (x, _mm256_set1_pd (0x1.45f306dc9c883p-1), toInt);
        const __m256d xn = _mm256_sub_pd (t, toInt);
        __m256d y = _mm256_fnmadd_pd (xn, _mm256_set1_pd (0x1.921fb58p0), x);
        y = _mm256_fnmadd_pd (xn, _mm256_set1_pd (-0x1.dde973cp-27), y);
        const __m256d pp3 = _mm256_set1_pd (-0x1.cb3b398p-55), pp4 = _mm256_set1_pd (-0x1.d747f23e32ed7p-83);
        const __m256d t2 = _mm256_fnmadd_pd (xn, pp3, y);
        const __m256d e1 = _mm256_fnmadd_pd (pp3, xn, _mm256_sub_pd (y, t2));
        const __m256d reducedB = _mm256_fnmadd_pd (xn, pp4, t2);
        const __m256d e2 = _mm256_fnmadd_pd (xn, pp4, _mm256_sub_pd (t2, reducedB));
        const __m256d reducedDb = _mm256_add_pd (e1, e2);
        const __m256i n = _mm256_castpd_si256 (t);

        // Each lane's b, db and quadrant (odd: all bits set where the cosine form is taken; negate:
        // the sign bit where the result is negated). Lanes that go to the library get b = 0, so
        // that their table index stays in range.
        __m256d b = _mm256_blendv_pd (reducedB, _mm256_sub_pd (_mm256_set1_pd (0x1.921fb54442d18p0), ax), nearHalfPi);
        b = _mm256_blendv_pd (b, x, nearZero);
        if constexpr (anyAngle)
            b = _mm256_and_pd (b, reducible);
        __m256d db = _mm256_blendv_pd (reducedDb, _mm256_set1_pd (0x1.1a62633145c07p-54), nearHalfPi);
        db = _mm256_andnot_pd (nearZero, db);
        const __m256i one = _mm256_set1_epi64x (1);
        __m256d odd = _mm256_castsi256_pd (_mm256_cmpeq_epi64 (_mm256_and_si256 (n, one), one));
        odd = _mm256_andnot_pd (nearZero, _mm256_or_pd (odd, nearHalfPi));
        // Between 0.855 and 2.426 the library gives the cosine form's result (positive: a cosine
        // of at most 0.86) the sign of x, which is negating it where x is negative; near zero the
        // sine form carries the sign of x itself (n may be -1 there, so its bits must not count).
        // For x >= 0 that negation is never taken.
        const __m256d quadrantNegate = _mm256_and_pd (_mm256_castsi256_pd (_mm256_slli_epi64 (n, 62)), signBit);
        __m256d negate;
        if constexpr (anyAngle)
            negate = _mm256_blendv_pd (quadrantNegate, _mm256_andnot_pd (nearZero, _mm256_and_pd (x, signBit)), nearHalfPi);
        else
            negate = _mm256_andnot_pd (nearHalfPi, quadrantNegate);

        // Both forms split |b| at the nearest 1/128 (the table row) and a small remainder; the
        // correction db changes sign with b. (The library's sine form also flips it where b is +0
        // and its cosine form not where b is -0; b is zero only where x is zero, a lane that
        // returns x, where x is pi/2's leading part, giving +0 in the cosine form, and in lanes
        // left to the library: x - n pi/2 of a double below the bound is never zero.)
        const __m256d ab = _mm256_andnot_pd (signBit, b);
        const __m256d big = _mm256_set1_pd (0x1.8p45);
        const __m256d u = _mm256_add_pd (ab, big);
        const __m256d remainder = _mm256_sub_pd (ab, _mm256_sub_pd (u, big));
        const __m256d dx = _mm256_xor_pd (db, _mm256_and_pd (b, signBit));

        // The cosine form adds the correction to the remainder first; the sine form carries it
        // through the polynomial.
        const __m256d r = _mm256_blendv_pd (remainder, _mm256_add_pd (remainder, dx), odd);
        const __m256d r2 = _mm256_mul_pd (r, r);
        const __m256d sinPoly = _mm256_fmadd_pd (r2, _mm256_set1_pd (0x1.11110e829872fp-7), _mm256_set1_pd (-0x1.5555555555515p-3));
        const __m256d r3 = _mm256_mul_pd (r, r2);
        const __m256d q = _mm256_fmadd_pd (r3, sinPoly, _mm256_blendv_pd (dx, r, odd));
        const __m256d s = _mm256_blendv_pd (_mm256_add_pd (r, q), q, odd);
        __m256d cosPoly = _mm256_fmadd_pd (r2, _mm256_set1_pd (0x1.6c16bedd9e239p-10), _mm256_set1_pd (-0x1.5555555555535p-5));
        cosPoly = _mm256_fmadd_pd (r2, cosPoly, _mm256_set1_pd (0.5));
        const __m256d c2 = _mm256_mul_pd (r2, cosPoly);
        const __m256d c = _mm256_blendv_pd (_mm256_fmadd_pd (r, dx, c2), c2, odd);

        // The row of each lane (the cosine form's rows follow the sine form's), turned into one
        // vector per column. u's bits are big's plus the row number, so 32 times them (a row is 32
        // bytes) is the row's byte offset plus a constant that the base address takes off (all
        // modulo 2^64).
        const __m256i rowOffset = _mm256_add_epi64 (_mm256_slli_epi64 (_mm256_castpd_si256 (u), 5),
                                                    _mm256_and_si256 (_mm256_castpd_si256 (odd), _mm256_set1_epi64x (110 * 32)));
        const uintptr_t rowBase = reinterpret_cast<uintptr_t> (doublesine::rows.row) - (std::bit_cast<uint64_t> (0x1.8p45) << 5);
        const auto rowAt = [rowBase] (int64_t offset) { return reinterpret_cast<const double*> (rowBase + (uintptr_t) offset); };
        alignas (32) int64_t index[4];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (index), rowOffset);
        const __m256d row0 = _mm256_load_pd (rowAt (index[0]));
        const __m256d row1 = _mm256_load_pd (rowAt (index[1]));
        const __m256d row2 = _mm256_load_pd (rowAt (index[2]));
        const __m256d row3 = _mm256_load_pd (rowAt (index[3]));
        const __m256d lo01 = _mm256_unpacklo_pd (row0, row1), hi01 = _mm256_unpackhi_pd (row0, row1);
        const __m256d lo23 = _mm256_unpacklo_pd (row2, row3), hi23 = _mm256_unpackhi_pd (row2, row3);
        const __m256d lead = _mm256_permute2f128_pd (lo01, lo23, 0x20);   // sin (sine form), cos (cosine form)
        const __m256d leadLow = _mm256_permute2f128_pd (hi01, hi23, 0x20); // their corrections
        const __m256d other = _mm256_permute2f128_pd (lo01, lo23, 0x31);  // cos, -sin
        const __m256d otherLow = _mm256_permute2f128_pd (hi01, hi23, 0x31);

        // Sine form: sin + (((sin low + s cos low) - c sin) + s cos); cosine form: cos + (((cos low
        // - s sin low) - c cos) - s sin), all three products fused. With the rearranged rows both
        // are the one expression below (a product with a negated factor is the negated product).
        __m256d cor = _mm256_fmadd_pd (s, otherLow, leadLow);
        cor = _mm256_fnmadd_pd (c, lead, cor);
        cor = _mm256_fmadd_pd (s, other, cor);
        const __m256d tableSum = _mm256_add_pd (lead, cor);
        const __m256d tableSine = _mm256_or_pd (_mm256_andnot_pd (signBit, tableSum), _mm256_and_pd (b, signBit));

        // Short series for the sine form near zero, on b and db as they came from the reduction.
        // The general kernel skips it when no lane takes it; for angles (a phase's turn, where
        // about half the groups have a lane that takes it, at no predictable place) computing it
        // always is cheaper than the branch.
        const __m256d small = _mm256_cmp_pd (ab, _mm256_set1_pd (0x1.020c49ba5e354p-3), _CMP_LT_OQ);
        __m256d sine = tableSine;
        if (! anyAngle || _mm256_movemask_pd (_mm256_andnot_pd (odd, small)) != 0)
        {
            const __m256d b2 = _mm256_mul_pd (b, b);
            __m256d series = _mm256_fmadd_pd (b2, _mm256_set1_pd (-0x1.addffc2fcdf59p-26), _mm256_set1_pd (0x1.71de27b9a7ed9p-19));
            series = _mm256_fmadd_pd (b2, series, _mm256_set1_pd (-0x1.a01a019db08b8p-13));
            series = _mm256_fmadd_pd (b2, series, _mm256_set1_pd (0x1.1111111110ecep-7));
            series = _mm256_fmadd_pd (b2, series, _mm256_set1_pd (-0x1.5555555555555p-3));
            series = _mm256_fmsub_pd (series, b, _mm256_mul_pd (db, _mm256_set1_pd (0.5)));
            series = _mm256_fmadd_pd (b2, series, db);
            sine = _mm256_blendv_pd (tableSine, _mm256_add_pd (b, series), small);
        }
        const __m256d result = _mm256_xor_pd (_mm256_blendv_pd (sine, tableSum, odd), negate);
        return _mm256_blendv_pd (result, x, tiny);
    }

    // Any double; lanes marked in slow are the library's to compute.
    [[gnu::target ("avx2,fma")]] inline __m256d doubleSine4 (__m256d x, int& slow) noexcept { return doubleSineOf<true> (x, slow); }

    // Angles 2 pi times a phase in [0, 1): the caller promises 0 <= x <= 2 pi in every lane (the
    // double nearest 2 pi included, since 2 pi times a phase just below 1 may round to it; +0 and
    // subnormals included; not -0, not negative, not NaN). Then it is the library's sine exactly,
    // with no lane left to the library, and cheaper than doubleSine4Exact.
    [[gnu::target ("avx2,fma")]] inline __m256d doubleSineOfTurns4 (__m256d x) noexcept
    {
        int slow = 0;
        return doubleSineOf<false> (x, slow);
    }

    // doubleSine4 with the lanes it leaves to the library filled in by the library.
    [[gnu::target ("avx2,fma")]] inline __m256d doubleSine4Exact (__m256d x) noexcept
    {
        int slow = 0;
        const __m256d result = doubleSine4 (x, slow);
        return withLibraryLanes<double> (result, x, slow, [] (double a) { return std::sin (a); });
    }

#endif
} // namespace
} // namespace kyvsuite
