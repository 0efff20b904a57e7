-- right: TfmKAgent modify
-- The card's values of partner :kaid; its legal address is kept here as well
-- as in kaaddr. The program user, the default mark and the start balance
-- have providers of their own.
update kagent k
set k.ktype = :ktype, k.kakind = :kakind, k.name = :name, k.fullname = :fullname, k.birthdate = :birthdate,
    k.inn = :inn, k.okpo = :okpo, k.kpp = :kpp, k.certnum = :certnum, k.phone = :phone, k.email = :email,
    k.www = :www, k.fax = :fax, k.address = :address, k.country = :country, k.district = :district,
    k.city = :city, k.postindex = :postindex, k.notes = :notes, k.deleted = :deleted, k.ndspayer = :ndspayer,
    k.ptypeid = :ptypeid, k.job = :job, k.jobtype = :jobtype
where k.kaid = :kaid
