// Operations library: seismic signal, grid and ray operations on caller-owned
// arrays, and the headerless float files in which grids, volumes and vectors
// are stored.
//
// Conventions shared by every member:
//  - a grid is a row-pointer array of floats indexed [row][column]; a member
//    taking two sizes takes the number of columns first, then the number of
//    rows (convott is the one exception, see its comment);
//  - members keep no state and use no member data; the caller allocates and
//    owns every array it passes, and work storage a member allocates is
//    released before it returns;
//  - every member runs on the calling thread;
//  - no member returns a value: scalar results come back through reference or
//    pointer arguments.
#ifndef LIBOP0_H
#define LIBOP0_H

class operacao {
public:
    // ---- Grid, volume and vector files, source wavelets, damping profiles ----

    // Grid file: headerless little-endian floats, column after column
    // (value of row r, column c at byte 4*(c*nrow + r)).
    void escreve2df(int ncol, int nrow, float** grid, const char* path);
    void leitura2df(int ncol, int nrow, float** grid, const char* path);
    // Volume v[j][i][k] (j < nj, i < ni, k < nk); in the file j runs fastest,
    // then i, then k: v[j][i][k] at byte 4*((k*ni + i)*nj + j).
    void escreve3df(int ni, int nj, int nk, float*** volume, const char* path);
    void leitura3df(int ni, int nj, int nk, float*** volume, const char* path);
    // Vector file: the n values in index order.
    void escreve1df(int n, float* vector, const char* path);

    // Ricker wavelet of peak 10000, shifted by trunc(delay/dt) samples towards
    // index 0; writes w[0] .. w[2*(n/2)-1].
    void rickerdelay(int n, float fm, float dt, float* w, float delay);
    // Sine of frequency fm and amplitude 10000 starting at w[0] = 0; writes w[0] .. w[n-1].
    void fonte_seno(int n, float fm, float dt, float* w);
    // Damping profiles of the absorbing border: pz (nz + 2*nb values) first,
    // then px (nx + 2*nb values).
    void decaimento(int nx, int nz, int nb, float alfa, float* px, float* pz);

    // ---- Further wavelets and windows ----
    void ricker(int n, float fm, float dt, float* w);
    void ricker_der(int n, float fm, float dt, float* w);
    void janela_gaussiana(int n, float a, float c, float s, float* w);

    // ---- Tapers and attenuation table ----
    void decaimento3d(int ni, int nj, int nk, int nb, float alfa, float* p1, float* p2, float* p3);
    void decaimento_old(int ncol, int nrow, int nb, float alfa, float** m);
    void absorve(int ncol, int nrow, float p, float q, float** m);

    // ---- Fourier transforms (direct sums, no FFT) ----
    void tfourier(int ncol, int nrow, float ignorado, float** entrada, float** re, float** im);
    void tfourierinv(int ncol, int nrow, float ignorado, float** re, float** im,
                     float** sre, float** sim);
    // The three 2-D members add into their outputs.
    void tfourier2d(int ncol, int nrow, float ignorado1, float ignorado2, float** entrada,
                    float** re, float** im);
    void tfourier2dri(int ncol, int nrow, float ignorado1, float ignorado2, float** re,
                      float** im, float** sre, float** sim);
    void tfourier2driinv(int ncol, int nrow, float ignorado1, float ignorado2, float** re,
                         float** im, float** sre, float** sim);

    // ---- Spectral derivative weights and band-pass taper ----
    void derivadaf(int ncol, int nrow, float** A, float** B, float** P, float** Q);
    void meiaderivadaf(int ncol, int nrow, float** A, float** B, float** P, float** Q);
    void filtrosinc(int n, float df, float f1, float f2, float f3, float f4, float** T1,
                    float** T2);

    // ---- Stacking, element-wise arithmetic and convolution ----
    void empilha2d(int ncol, int nrow, float** G, double** D, double& total);
    void empilha(int ncol, int nrow, float** G, float* v);
    void soma1d(int n, float* a, float* b, float* o);
    void diferenca1d(int n, float* a, float* b, float* o);
    void soma2d(int ncol, int nrow, float** A, float** B, float** O);
    void diferenca2d(int ncol, int nrow, float** A, float** B, float** O);
    // Adds the convolution of a and b into o[0 .. la+lb-2].
    void convo1d1d(int la, float* a, int lb, float* b, float* o);
    // Column by column convolution added into O. Its sizes come in their own
    // order: the first is not used, the second is the row count of A, the
    // column count of all three grids follows A, then the row count of B.
    void convott(int naousado, int nrowa, float** A, int ncol, int nrowb, float** B, float** O);
    void spiking(int n, float* s, float* d, float* p);

    // ---- Static shifts, mutes and flips ----
    void redatum(int ncol, int nrow, int h, float* s, float** entrada, float** saida);
    void shiftz(int ncol, int nrow, int h, float* s, float** entrada, float** saida);
    void redatum2(int ncol, int nrow, int h, float* s, float** entrada, float** saida);
    void redatumconst(int ncol, int nrow, int h, float& v, float** entrada, float** saida);
    void mutevertical(int ncol, int nrow, int k, int mantem, float** entrada, float** saida);
    void updown(int ncol, int nrow, float** entrada, float** saida);

    // ---- Cubic splines (arrays indexed from 1) ----
    void spline(float* xs, float* ys, int n, float s1, float sn, float* d2);
    void spline_tomog(float* xs, float* ys, int n, float s1, float sn, float* d2, float* w);
    void splint(float* xa, float* ya, float* d2, int n, float x, float* y);

    // ---- Grid utilities ----
    void determina_extremos(int ncol, int nrow, float** grid, float& maior, float& menor);
    void transpor(int ncol, int nrow, float** entrada, float** saida);
    void trocaxoxf(int ncol, int nrow, float** entrada, float** saida);
    void igual2d(int ncol, int nrow, float** origem, float** destino);
    void interpolin(float& x1, float& x2, float& y1, float& y2, float& x, float& y);
    void borda(int& ncol, int& nrow, int& nb, float** entrada, float** saida, float& maior,
               float& menor);
    void mediamovel2d(int ncol, int nrow, int& nm, float** entrada, float** saida);

    // ---- Ray tracer and two-point ray search ----
    void rt(int ncol, int nrow, int ix0, int iz0, int izend, int* npts, int* narr, float ds,
            float h, float dtheta, float theta0, float theta1, float** vel, float** pts,
            float** arr, int* npts2, int* narr2, int* nrays);
    void rt2pshotrec(int ncol, int nrow, int ix0, int iz0, int ixr, int izr, int ixs, int izs,
                     float ds, float h, float dtheta, float** vel, float** rec2p, float half,
                     float tol);

    // ---- Tomography cells, ray-to-cell mapping and tomography matrix ----
    void upaelementos(int ncol, int nrow, float** vel, float** velc, float** el, int b1, int b2);
    void downelementos(int nbx, int nbz, float** vel, float** el, int naousado1, int naousado2);
    void mapeiaraio(int* npts, int* nel, int* ner, float** pts, float** el, float** er,
                    float** lenmat);
    void montamatriz(int* naousado, int* nel, int* nray, int* nreg1, int* nreg2, float** reg1,
                     float** reg2, float** saida, float** mat, float* tvec, int* neq);

    // ---- Matrix products (add A*B into R) ----
    void produtomatriz(int NX1, int NZ1, float** A, int NX2, int NZ2, float** B, float** R);
    void produtomatriz1(int NX1, int NZ1, float** A, int NX2, int NZ2, float** B, float** R);

    // ---- Diffraction gathers ----
    void scattershotnmo(int* nx, int* nz, float** vel, float** vel0, float** vrms, int* ixs,
                        float* dh, int* drec, float* fm, float* dt, float** sismo, int* nt,
                        int* nscat, int* ntr, float** scat, float** lista);
    void scattershotnmoab(int* nx, int* nz, float** vel, float** vel0, float** vrms, int* ixs,
                          float* dh, int* drec, float* fm, float* dt, float** sismo, int* nt,
                          int* nscat, int* ntr, float** scat, float** lista, float* abertura);
    void scattershotnmo1(int& nx, int& nz, float** vel, int& ixd, int& izd, float** velcopia,
                         int& ixs, float& dh, int& drec, float& fm, float& dt, float** sismo,
                         int& nt, int& ntr, float& ampdif, float** naousado, float* trab,
                         float* pulso);

    // ---- Dip scan ----
    void estimap(int& naousado1, int& naousado2, float& hx, float& hz, float** imagem,
                 float** linhas, int& ix0, int& iz0, int& nmeio, int& modo, float& dang,
                 float& ang0, float& naousado3, int& nang, float& tgang, float& ang,
                 float& soma);
};

// Number of grid, volume or vector file writes by this thread (escreve2df,
// escreve3df, escreve1df) that failed: the file could not be created, a value
// could not be written, or closing it failed. Each such failure is reported
// once on standard error by the writer itself; a caller compares the count
// before and after a write to learn whether it succeeded.
int operacao_falhas_de_escrita();

#endif
