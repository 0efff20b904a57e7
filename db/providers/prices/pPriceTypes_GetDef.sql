-- right: login
select first 1 ptypeid from pricetypes where def = 1 and deleted = 0 order by ptypeid
