// sulv2d_p2: the modelling state and the routines of the modelling program.
//
// The program keeps its whole state in the globals below; main, borda,
// grid_auxiliar and mod_sulv2 share every size, parameter, grid and table
// through them. A padded grid is a row-pointer grid of NZbord rows (depth, z)
// by NXbord columns (horizontal position, x), each row allocated separately
// and zero at allocation.
#ifndef SULV2D_P2_H
#define SULV2D_P2_H

#include <cstdio>

#include "LIBOP0.h"

// One seismic source as read from "arqfonte.txt".
struct SOURCE {
    int ix;       // model column (without the border)
    int iz;       // model row (depth)
    int spare_i;  // read, not used
    float amp;    // factor on the wavelet at injection
    float delay;  // time shift of the Ricker wavelet, in the unit of dt
};

// One receiver as read from "arqreceiver.txt"; only ix and iz are used.
struct REC {
    int ix;
    int iz;
    int spare_i;
    float spare_a;
    float spare_b;
};

// ---- Parameters ("parsulv.txt", in file order) ----
extern int NX;          // model columns
extern int NZ;          // model rows
extern float grid;      // grid spacing (m), the same along x and z
extern int NT;          // time steps, pre-roll included
extern int Nam;         // wavelet length in samples
extern float v;         // dominant frequency of the wavelet (Hz)
extern int isnapshot;   // snapshot interval in steps
extern int nbord;       // width of the absorbing border on each side (cells)
extern float varalfa;   // decay parameter of the damping profiles
extern float dt;        // time step (s)
extern int subdt;       // seismogram subsampling, only echoed
extern int wvlt;        // wavelet option (4: sources overwrite the stresses)
extern char filevp[300];  // velocity-file name

// ---- Derived values, counts and extremes ----
extern int NXbord, NZbord;  // padded sizes: NX + 2*nbord, NZ + 2*nbord
extern int halfNam;         // Nam/2: length of the pre-roll
extern int isnap;           // copy of isnapshot
extern float dtpordx, dtpordz;  // dt/grid
extern float dx;            // copy of grid
extern int n_fonte, n_rec;  // number of sources and of receivers
extern int NTSISMO;         // NT - halfNam: samples per seismogram trace
extern float vmax, vmin;    // extremes of the velocity file
extern float vpmax, vsmin;
extern int izg;
extern float c1, c2;        // fourth-order staggered difference coefficients
extern int chunk;           // chunk of the sweeps' row schedule (0: one row)
extern char name[100];      // borda's copy of the velocity-file name
extern FILE* fout1;         // the velocity file while borda reads it
extern char bb[100];        // name of the snapshot file being written
extern operacao op;
extern int i, j, x;         // loop counters of main, borda and grid_auxiliar

// ---- Grids, profiles and tables ----
extern float **var1, **vp, **vs, **ro;
extern float **iro, **irom, **iroom, **iromo, **vpm, **vsm, **vsmj, **MI, **MIj, **L, **Lmais2M;
extern float **u1, **v1, **u2, **v2, **sigma1, **tao1, **omega1, **phidro;
extern float **amp1, **tt, **tt2;
extern float *decaix, *decaiz;
extern float* f;             // wavelet buffer, Nam values
extern SOURCE* fonteb;       // n_fonte sources
extern REC* recb;            // n_rec receivers
extern float** fonteareal;   // wavelet table, NT rows by n_fonte columns
extern float** sismog;       // seismogram, NT rows by NXbord columns

// ---- Routines ----
float max(float a, float b);
float min(float a, float b);

void borda(int nx, int nz, int nb, char* arquivo, float** p);
void grid_auxiliar();

void mod_sulv2(int& NXbord, int& NZbord, int& NT, int& Nam, int& halfNam, int& n_fonte,
               SOURCE* fonteb, int& nbord, float& dx, float& dt, int& izg, float& vpmax,
               float** sigma1, float** tao1, float** omega1, float** phidro, float** u1,
               float** u2, float** v1, float** v2, float* decaix, float* decaiz, float** iro,
               float** irom, float& dtpordx, float& dtpordz, int& wvlt, float** fonteareal,
               float& c1, float& c2, float** amp1, int& n_rec, REC* recb, float** tt, int isnap);

// One time step's velocity sweep: advances u1 and v1 over the interior rows
// and adds them into u2 and v2.
void varredura_velocidades(int NXbord, int NZbord, float** sigma1, float** tao1, float** omega1,
                           float** u1, float** u2, float** v1, float** v2, const float* decaix,
                           const float* decaiz, float** iro, float** irom, float dtpordx,
                           float dtpordz, float c1, float c2, int chunk);

// One time step's stress sweep: advances omega1, tao1 and sigma1 from the new
// velocities (with the globals MIj, L and Lmais2M) and rebuilds phidro.
void varredura_tensoes(int NXbord, int NZbord, float** sigma1, float** tao1, float** omega1,
                       float** phidro, float** u1, float** u2, float** v1, float** v2,
                       const float* decaix, const float* decaiz, float dtpordx, float dtpordz,
                       float umsobredx, float c1, float c2, int chunk);

// Stages of main, each run once.
void le_parametros();
void confere_parametros();
void le_fontes();
void monta_fonteareal();
void le_receptores();

#endif
