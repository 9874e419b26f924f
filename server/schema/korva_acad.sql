-- Schema KORVA_ACAD: the academic side (courses, grades, enrolments) as
-- far as the payables of an enrolment need it. Tables in name order.

CREATE TABLE KORVA_ACAD.CURSO (
  ID_CURSO        NUMBER(10) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4),
  DESCRICAO       VARCHAR2(100),
  CONSTRAINT PK_CURSO PRIMARY KEY (ID_CURSO)
);

-- An enrolment is paid by its contracting person.
CREATE TABLE KORVA_ACAD.MATRICULA (
  ID_MATRICULA           NUMBER(12) NOT NULL,
  ID_SERIE               NUMBER(10),
  ID_PESSOA_CONTRATANTE  NUMBER(12),
  -- the enrolled student and the school year
  ANO                    NUMBER(4),
  ID_PESSOA_MATRICULADA  NUMBER(12),
  SITUACAO               VARCHAR2(20),
  CONSTRAINT PK_MATRICULA PRIMARY KEY (ID_MATRICULA)
);

-- The people of the academic side (students and contracting persons).
CREATE TABLE KORVA_ACAD.PESSOA (
  ID_PESSOA  NUMBER(12) NOT NULL,
  NOME       VARCHAR2(100),
  CONSTRAINT PK_PESSOA PRIMARY KEY (ID_PESSOA)
);

CREATE TABLE KORVA_ACAD.SERIE (
  ID_SERIE  NUMBER(10) NOT NULL,
  ID_CURSO  NUMBER(10),
  CONSTRAINT PK_SERIE PRIMARY KEY (ID_SERIE)
);
