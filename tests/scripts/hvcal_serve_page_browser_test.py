#!/usr/bin/env python3
"""The page of hvcal serve in headless Chromium, driven by chromium-driver through Selenium
as a person uses it: it loads, typing "Bavaria" finds DE-BY, Enter shows its year, the grid
has 1 May as a holiday, the arrow keys move among the days, the norms table has its rows,
the download links answer, RU's provisional years are marked, and the browser's console has
no errors. Screenshots at desktop and phone widths are kept in ARTIFACTS. Without chromium,
chromium-driver or python3-selenium the test is skipped (exit status 77).

    hvcal_serve_page_browser_test.py HVCAL DATA_DIR ARTIFACTS
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.request

HVCAL, DATA, ARTIFACTS = sys.argv[1], sys.argv[2], sys.argv[3]
driver_path = shutil.which("chromedriver")
browser_path = shutil.which("chromium") or shutil.which("chromium-browser")
try:
    from selenium import webdriver
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("python3-selenium is not installed: skipped")
    sys.exit(77)
if not driver_path or not browser_path:
    print("chromium or chromium-driver is not installed: skipped")
    sys.exit(77)

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def start_server():
    proc = subprocess.Popen([HVCAL, "serve", "--port", "0", "--db", DATA],
                            stderr=subprocess.PIPE, text=True)
    line = proc.stderr.readline()
    m = re.search(r"listening on (http://127\.0\.0\.1:\d+)", line)
    if not m:
        proc.kill()
        raise SystemExit("hvcal serve did not start: " + line)
    return proc, m.group(1)


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = browser_path
    for flag in ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=1280,1800", "--user-data-dir=" + profile]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = webdriver.ChromeService(executable_path=driver_path) if hasattr(webdriver, "ChromeService") \
        else webdriver.chrome.service.Service(executable_path=driver_path)
    return webdriver.Chrome(options=options, service=service)


def console_errors(driver):
    return [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]


def wait(driver, what, condition, seconds=20):
    try:
        return WebDriverWait(driver, seconds).until(lambda d: condition(d))
    except Exception:
        check(False, "waited in vain for " + what)
        return None


def fetch(url):
    with urllib.request.urlopen(url, timeout=30) as r:
        return r.status, r.headers.get("Content-Type", ""), r.read()


def cell(driver, date):
    found = driver.find_elements(By.CSS_SELECTOR, f'td[data-date="{date}"]')
    return found[0] if found else None


def find_bavaria(driver, base):
    driver.get(base + "/")
    wait(driver, "the languages", lambda d: len(d.find_elements(By.CSS_SELECTOR, "#lang option")) > 10)
    place = driver.find_element(By.ID, "place")
    check(driver.switch_to.active_element == place, "the search field has the focus on load")
    year = driver.find_element(By.ID, "year")
    year.clear()
    year.send_keys("2025")
    place.send_keys("Bavaria")
    option = wait(driver, "DE-BY among the matches",
                  lambda d: d.find_elements(By.CSS_SELECTOR, '#matches li[data-key="DE-BY"]'))
    check(place.get_attribute("aria-expanded") == "true", "the combobox says its list is open")
    # The keyboard alone: the first match is active, Enter shows it.
    place.send_keys(Keys.ENTER)
    may_day = wait(driver, "the grid of 2025", lambda d: cell(d, "2025-05-01"))
    if not option or not may_day:
        return
    check(may_day.get_attribute("data-kind") == "holiday" and "holiday" in may_day.get_attribute("class"),
          "1 May 2025 is a holiday in the grid: " + str(may_day.get_attribute("class")))
    lang = driver.find_element(By.ID, "lang").get_attribute("value")
    _, _, listed = fetch(f"{base}/v1/calendars/DE-BY/holidays?year=2025&lang={lang}")
    name = [d["name"] for d in json.loads(listed)["days"] if d["date"] == "2025-05-01"]
    check(name and name[0] in may_day.get_attribute("aria-label"),
          f"1 May's label names it ({name}): " + may_day.get_attribute("aria-label"))
    check(cell(driver, "2025-05-02").get_attribute("data-kind") == "working", "2 May 2025 is a working day")
    check(cell(driver, "2025-05-03").get_attribute("data-kind") == "weekend", "3 May 2025 is a Saturday off")
    check(len(driver.find_elements(By.CSS_SELECTOR, "table.month")) == 12, "twelve months")
    check("DE-BY" in driver.find_element(By.ID, "title").text, "the title names the key")
    check(re.search(r"key=DE-BY&year=2025", driver.current_url), "the address keeps the choice")

    # The arrow keys move the focus among the days, within a month and across months.
    may_day.click()
    for key, want in [(Keys.ARROW_RIGHT, "2025-05-02"), (Keys.ARROW_DOWN, "2025-05-09"),
                      (Keys.ARROW_LEFT, "2025-05-08"), (Keys.ARROW_UP, "2025-05-01"),
                      (Keys.ARROW_UP, "2025-04-24"), (Keys.PAGE_DOWN, "2025-05-24")]:
        driver.switch_to.active_element.send_keys(key)
        check(driver.switch_to.active_element.get_attribute("data-date") == want,
              f"{key!r} moves the focus to {want}, not {driver.switch_to.active_element.get_attribute('data-date')}")
    check(len(driver.find_elements(By.CSS_SELECTOR, 'td[tabindex="0"]')) == 1, "one day in the tab order")

    rows = driver.find_elements(By.CSS_SELECTOR, "#norms tbody tr")
    check(len(rows) == 19, f"the norms: 12 months, 4 quarters, 2 halves and the year, not {len(rows)} rows")
    check(driver.find_element(By.ID, "provisional").get_attribute("hidden") is not None,
          "DE-BY 2025 is not marked provisional")

    # The downloads answer with their formats; the CSV is hvcal's own.
    links = {i: driver.find_element(By.ID, i).get_attribute("href") for i in ["dl-ics", "dl-csv", "dl-html"]}
    status, kind, body = fetch(links["dl-ics"])
    check(status == 200 and kind.startswith("text/calendar") and b"BEGIN:VCALENDAR" in body, "the .ics link")
    status, kind, body = fetch(links["dl-csv"])
    cli = subprocess.run([HVCAL, "holidays", "DE-BY", "2025", "--db", DATA, "--lang",
                          driver.find_element(By.ID, "lang").get_attribute("value"), "--format", "csv"],
                         check=True, capture_output=True).stdout
    check(status == 200 and kind.startswith("text/csv") and body == cli, "the .csv link is hvcal holidays --format csv")
    status, kind, body = fetch(links["dl-html"])
    check(status == 200 and kind.startswith("text/html") and b'class="month"' in body, "the printable page")
    feed = driver.find_element(By.ID, "subscribe").get_attribute("href")
    check(feed.startswith("webcal://") and "/v1/calendars/DE-BY/holidays.ics?" in feed, "the feed to subscribe to: " + feed)
    status, kind, _ = fetch("http://" + feed[len("webcal://"):])
    check(status == 200 and kind.startswith("text/calendar"), "the subscribed feed answers")
    os.makedirs(ARTIFACTS, exist_ok=True)
    driver.save_screenshot(os.path.join(ARTIFACTS, "serve-page-DE-BY-2025.png"))


def provisional_and_short(driver, base):
    # RU: 2024 decreed, with shortened days and transfers; 2030 projected.
    driver.get(base + "/?key=RU&year=2024&lang=ru")
    first = wait(driver, "RU 2024", lambda d: cell(d, "2024-02-22"))
    if not first:
        return
    check("shortened" in first.get_attribute("class"), "22 February 2024 is shortened in RU")
    check(cell(driver, "2024-04-27").get_attribute("data-kind") == "transferred_work",
          "27 April 2024 (a Saturday) is worked by transfer in RU")
    check(driver.find_element(By.ID, "provisional").get_attribute("hidden") is not None, "RU 2024 is decreed")
    driver.find_element(By.ID, "year-next").click()
    wait(driver, "RU 2025", lambda d: cell(d, "2025-01-01"))
    driver.get(base + "/?key=RU&year=2030&lang=ru")
    wait(driver, "RU 2030", lambda d: cell(d, "2030-01-01"))
    note = driver.find_element(By.ID, "provisional")
    check(note.get_attribute("hidden") is None and "2030" in note.text, "RU 2030 is marked provisional")
    # A phone's width: one month a row, nothing wider than the screen.
    driver.set_window_size(390, 1600)
    driver.get(base + "/?key=RU&year=2024&lang=ru")
    wait(driver, "RU 2024 on a phone", lambda d: cell(d, "2024-01-01"))
    wide = driver.execute_script("return document.documentElement.scrollWidth > window.innerWidth + 1")
    check(not wide, "the page fits a phone's width")
    driver.save_screenshot(os.path.join(ARTIFACTS, "serve-page-RU-2024-phone.png"))
    driver.set_window_size(1280, 1800)


def nothing_found(driver, base):
    driver.get(base + "/")
    wait(driver, "the page", lambda d: d.find_elements(By.ID, "place"))
    place = driver.find_element(By.ID, "place")
    place.send_keys("Qqqqzz")
    place.send_keys(Keys.ENTER)
    wait(driver, "the word that nothing matched", lambda d: "Nothing" in d.find_element(By.ID, "status").text)
    check(driver.find_element(By.ID, "calendar").get_attribute("hidden") is not None, "no calendar for nothing found")


def main():
    proc, base = start_server()
    profile = tempfile.mkdtemp()
    driver = None
    try:
        driver = start_browser(profile)
        driver.set_page_load_timeout(60)
        find_bavaria(driver, base)
        errors = console_errors(driver)
        provisional_and_short(driver, base)
        nothing_found(driver, base)
        errors += console_errors(driver)
        check(not errors, "the console has no errors: " + "; ".join(errors))
    finally:
        if driver:
            driver.quit()
        proc.terminate()
        proc.wait(timeout=10)
        shutil.rmtree(profile, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("the page works in Chromium; screenshots in " + ARTIFACTS)
    return 0


sys.exit(main())
