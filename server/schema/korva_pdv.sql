-- Schema KORVA_PDV: point of sale and the technical notes of the fiscal
-- documents. Tables in name order.

-- The coupons of the point-of-sale registers and their fiscal model.
CREATE TABLE KORVA_PDV.CUPOM (
  ID_CUPOM                 NUMBER(12) NOT NULL,
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10),
  CONSTRAINT PK_CUPOM PRIMARY KEY (ID_CUPOM)
);

-- The fiscal models of the point of sale ("59" CF-e SAT, "65" NFC-e).
CREATE TABLE KORVA_PDV.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10) NOT NULL,
  CODIGO                   VARCHAR2(2),
  CONSTRAINT PK_MODELO_DOCUMENTO_EFD_PDV PRIMARY KEY (ID_MODELO_DOCUMENTO_EFD)
);

-- The dates from which a technical note of the national layout is in force:
-- per note code and version, model ("55", "65") and environment letter
-- ("P" production, "H" homologation); CODIGO_EMPRESA null for every company,
-- a company's own row first.
CREATE TABLE KORVA_PDV.NOTA_TECNICA_VIGENCIA (
  CODIGO_NOTA     VARCHAR2(20) NOT NULL,
  VERSAO          VARCHAR2(10) NOT NULL,
  MODELO          VARCHAR2(2) NOT NULL,
  AMBIENTE        CHAR(1) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4),
  DATA_VIGENCIA   DATE NOT NULL
);
